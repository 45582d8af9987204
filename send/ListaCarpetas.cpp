/*
 * Fills the folder list with a path's subfolders, sorted by name with case ignored and ".." first
 * except at a root; SetPath always refills the list but emits Change only when the cleaned path
 * differs.
 */
#include "ListaCarpetas.h"

#include <QDir>

ListaCarpetas::ListaCarpetas(QWidget* padre) : QListWidget(padre)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Cleaning the joined path turns ".." into the parent folder, e.g. "/home/a" plus ".."
        // gives "/home".
        SetPath(QDir::cleanPath(QDir(ruta_).filePath(item->text())));
    });
}

void ListaCarpetas::SetPath(const QString& ruta)
{
    const QString nueva = QDir::cleanPath(ruta);
    clear();
    const QDir carpeta(nueva);
    if (!carpeta.isRoot())
        addItem(QStringLiteral(".."));
    addItems(carpeta.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    // Setting the same folder again only refreshes the entries, without a Change.
    if (nueva == ruta_)
        return;
    ruta_ = nueva;
    emit Change();
}
