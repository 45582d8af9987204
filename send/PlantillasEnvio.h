#pragma once

#include <QString>

// The sending window's name for "no template", the first entry of its template list.
inline const QString kSinPlantilla = QStringLiteral("(Ninguna Plantilla de Configuraci\u00f3n)");
inline const QString kPlantillaIncorporada = QStringLiteral("ESINCRONIZACION");

// The conditional insert of the built-in send template, its work folder as a quoted literal.
QString SentenciaPlantillaIncorporada(const QString& carpetaTrabajo);
