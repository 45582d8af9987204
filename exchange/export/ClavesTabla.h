#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Which columns identify one row of a table: K1..K8, filled from K1 upward, "" where the table
// names no more; eight "" for a table the map does not know. The "@ADMIN_" marker (any case,
// anywhere) is ignored. Listed keys come as the map writes them ("[NUMERO ASIENTO]" with its
// brackets); a key derived from the name keeps the caller's letter case (V_TA_Bancos: IDBanco).
using Claves = std::array<QString, 8>;
Claves ClavesTabla(const QString& tabla);

// The same, as the system's callers take it.
void ClavesTabla(const QString& tabla, QString& K1, QString& K2, QString& K3, QString& K4,
                 QString& K5, QString& K6, QString& K7, QString& K8);

// Only the key columns (the non-empty K's, in order).
QStringList ColumnasClave(const QString& tabla);
