/*
 * Stores what the windows ask of the skin control; no call here changes any window's look.
 */
#include "SkinFramework.h"

SkinFramework::SkinFramework(QObject* padre) : QObject(padre)
{
    setObjectName(QStringLiteral("SkinFramework1"));
}

void SkinFramework::LoadSkin(const QString& rutaSkin, const QString& archivoIni)
{
    skin_ = rutaSkin;
    ini_ = archivoIni;
}

void SkinFramework::ApplyWindow(QWidget* ventana)
{
    ventana_ = ventana;
}
