#pragma once

#include <QListWidget>
#include <QString>

// A folder list (Dir1): the subfolders of the current folder, ".." first; a double click
// enters one. Path is the current folder.
class ListaCarpetas : public QListWidget {
    Q_OBJECT
public:
    explicit ListaCarpetas(QWidget* padre = nullptr);

    QString Path() const { return ruta_; }
    void SetPath(const QString& ruta);

signals:
    void Change();   // Path changed

private:
    QString ruta_;
};
