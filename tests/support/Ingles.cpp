#include "Ingles.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Words only English uses, matched in lower case and capitalised. Words that code also uses
// as names (JSON keys "name", "type", "message"; SQL "set", "exists"; mail headers "Date:") are
// left out: the other words of a sentence give it away.
const QSet<QString> kIngles = {
    // function words
    "the", "was", "were", "been", "its", "be", "will", "this", "that", "which", "could", "would", "should",
    "has", "have", "does", "did", "doesn't", "isn't", "can't", "couldn't", "couldn", "won't", "of", "an",
    "are", "for", "must", "within", "after", "before", "without", "such", "please", "there", "than",
    "your", "you",
    // what errors and dialogs say
    "cannot", "unable", "failed", "failure", "available", "missing", "opening", "reading", "writing",
    "counting", "unknown", "bad", "usage", "cancelled", "received", "sent", "found", "file", "files", "folder",
    "directory", "directories", "display", "run", "expected", "skipped", "given", "differs", "several",
    "match", "damaged", "unsafe", "twice", "valid", "invalid", "address", "sender", "answer", "parameters",
    "parameter", "connect", "connection", "denied", "permission", "allowed", "accept", "accepted", "refused",
    "reply", "timeout", "timed", "resolve", "host", "warning", "size", "modified", "save", "cancel", "yes",
    "look", "computer", "back", "forward", "create", "new", "detail", "hidden", "today", "unsupported",
    "supported", "wrong", "empty", "already", "space", "device",
    // month names only English writes
    "jan", "apr", "aug", "dec", "january", "february", "april", "june", "july", "august", "october",
    "november", "december",
};

// Words that count only in lower case: capitalised they are names (the mail header "To:").
const QSet<QString> kInglesMinuscula = {"to", "out"};

// Phrases whose words each pass alone ("error" is Spanish too, but Spanish puts it first:
// "error de CRC").
const QRegularExpression kFrases(
    QStringLiteral(R"(\bnot (set|found|allowed|supported)\b|\b(crc|checksum|disk|read|write|internal) error\b)"),
    QRegularExpression::CaseInsensitiveOption);

} // namespace

bool EsIngles(const QString& texto)
{
    if (kFrases.match(texto).hasMatch())
        return true;
    static const QRegularExpression palabra(QStringLiteral("[A-Za-z']+"));
    for (auto it = palabra.globalMatch(texto); it.hasNext();) {
        const QString w = it.next().captured();
        const QString minuscula = w.toLower();
        const bool comoFrase = w == minuscula || (w.size() > 1 && w.mid(1) == minuscula.mid(1));
        if ((comoFrase && kIngles.contains(minuscula)) || (w == minuscula && kInglesMinuscula.contains(w)))
            return true;
    }
    return false;
}
