#pragma once

#include <QString>

// Enciphering of stored secrets (passwords in BASES.TXT, in the configuration tables, ...).
// AES-256-GCM with a fresh 12-byte nonce on every call; the key is the file named by
// [Cifrado] ArchivoClave of the settings file: 32 random bytes, created with mode 0600 on
// first use. The result is "Q1" followed by the base64url text (no padding) of nonce, cipher
// text and tag: one line without comma, quote, "=", "|", ";" or blank, since callers put it
// unquoted into comma-separated lines and connection strings.
//
// "" stays "" both ways. Descifrar raises ErrorVB 5 "El valor cifrado no es válido" for a
// text this program did not encipher with this key (also a changed character). A key file
// that cannot be made or read raises ErrorVB 75.
QString Cifrar(const QString& texto);
QString Descifrar(const QString& texto);
