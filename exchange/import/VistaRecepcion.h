#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What the reception run and the table import touch of the receiving window. The window
// implements it over its widgets; VistaEnMemoria implements it without any, for the
// unattended cycle's tests and for the import's own tests.
class VistaRecepcion {
public:
    virtual ~VistaRecepcion() = default;

    // The text of the header box bound to `campo` (DataField, letter case ignored); "" when
    // no box is bound to it. Setting a box nobody binds does nothing.
    virtual QString TextoCampo(const QString& campo) const = 0;
    virtual void FijarTextoCampo(const QString& campo, const QString& texto) = 0;

    // The check boxes' values (0 unticked, 1 ticked).
    virtual int ChkSoloAltas() const = 0;
    virtual int ChkRemitosUNeg() const = 0;
    virtual int ChkVentas() const = 0;

    // Whether `tabla` is ticked in the masters list ("Ma") or the movements list ("Mov");
    // false for another list name or a table the list lacks. Letter case ignored.
    virtual bool TablaSeleccionada(const QString& tabla, const QString& lista) const = 0;

    // The status line lblActualizando and the pop-up's LblInfo, each refreshed at once.
    virtual void FijarActualizando(const QString& texto) = 0;
    virtual QString Actualizando() const = 0;
    virtual void FijarInfoNotificacion(const QString& texto) = 0;

    // The progress bar PBImportar.
    virtual void FijarProgreso(int minimo, int maximo, int valor) = 0;
    virtual void FijarValorProgreso(int valor) = 0;
    virtual int ValorProgreso() const = 0;
    virtual int MaximoProgreso() const = 0;

    // Locks the window for a run: tab 1 unavailable and tab 0 shown; false makes tab 1
    // available again.
    virtual void BloquearSeleccion(bool bloquear) = 0;

    // Lets the window process pending events (long work stays on the UI thread).
    virtual void ProcesarEventos() = 0;
};

// A window without widgets: boxes by column name, ticked tables by list, and a record of
// what the run showed.
class VistaEnMemoria : public VistaRecepcion {
public:
    QHash<QString, QString> campos;          // key: column name in upper case
    int soloAltas = 0;
    int remitosUNeg = 0;
    int ventas = 0;
    QSet<QString> maestros;                  // ticked masters, upper case
    QSet<QString> movimientos;               // ticked movements, upper case
    QString actualizando = QStringLiteral("...");
    QStringList historialActualizando;       // every status text, in order
    QString infoNotificacion;
    QStringList historialNotificacion;
    int minimo = 0, maximo = 100, valor = 0;
    bool seleccionBloqueada = false;
    int bloqueos = 0;                        // times the run locked the window
    int eventosProcesados = 0;

    void Marcar(const QString& tabla, const QString& lista);

    QString TextoCampo(const QString& campo) const override;
    void FijarTextoCampo(const QString& campo, const QString& texto) override;
    int ChkSoloAltas() const override { return soloAltas; }
    int ChkRemitosUNeg() const override { return remitosUNeg; }
    int ChkVentas() const override { return ventas; }
    bool TablaSeleccionada(const QString& tabla, const QString& lista) const override;
    void FijarActualizando(const QString& texto) override;
    QString Actualizando() const override { return actualizando; }
    void FijarInfoNotificacion(const QString& texto) override;
    void FijarProgreso(int min, int max, int val) override;
    void FijarValorProgreso(int val) override { valor = val; }
    int ValorProgreso() const override { return valor; }
    int MaximoProgreso() const override { return maximo; }
    void BloquearSeleccion(bool bloquear) override;
    void ProcesarEventos() override { ++eventosProcesados; }
};
