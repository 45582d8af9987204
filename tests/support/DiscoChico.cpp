/*
 * Mounts a tmpfs limited to the requested size over a fresh temporary folder, and unmounts it
 * lazily on Liberar or destruction; montada_ records whether the mount worked, so only a mounted
 * disk is unmounted, and only once.
 */
#include "DiscoChico.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

DiscoChico::DiscoChico(qint64 bytes)
{
    if (!carpeta_.isValid())
        return;
    const QByteArray opciones = "size=" + QByteArray::number(bytes) + ",mode=0755";
    montada_ = ::mount("tmpfs", QFile::encodeName(carpeta_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       opciones.constData()) == 0;
}

DiscoChico::~DiscoChico()
{
    Liberar();
}

void DiscoChico::Liberar()
{
    if (montada_)
        ::umount2(QFile::encodeName(carpeta_.path()).constData(), MNT_DETACH);
    montada_ = false;
}

qint64 DiscoChico::Pagina()
{
    return ::sysconf(_SC_PAGESIZE);
}
