#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

// The windows' status bar: a row of panels, each a label found by its key, with a text and a
// tool tip. A panel's label carries the key as its objectName.
class BarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraEstado(QWidget* padre = nullptr);

    // Adds a panel at the end; a key already present gives the existing panel.
    QLabel* AgregarPanel(const QString& clave, const QString& texto = {});
    // The panel with that key (letter case ignored), nullptr when there is none.
    QLabel* Panel(const QString& clave) const;

    // A missing panel reads as "" and ignores writes, so one missing panel never stops the
    // routine that fills the others.
    QString Texto(const QString& clave) const;
    void FijarTexto(const QString& clave, const QString& texto);
    QString Tip(const QString& clave) const;
    void FijarTip(const QString& clave, const QString& tip);
};
