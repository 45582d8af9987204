#pragma once

#include <QString>

// The table hints of SQL Server's dialect, as every reader of the program's statements drops
// them: the SQL Server connection while it reads committed rows, the adaptation to SQLite and
// the translation to Oracle.
//
// A table hint is a list in parentheses after a table or its alias, with WITH before it
// ("T with(nolock)", "T AS A WITH ( NOLOCK, INDEX(IX) )", comments and any blanks between WITH
// and the list) or, the older way, without it right after a table of a FROM, a JOIN or an UPDATE
// ("FROM T (nolock)"). Its items are hint words (NOLOCK, UPDLOCK, INDEX(...), INDEX = x, ...)
// in any letter case, with or without commas between them. Literals, quoted names and comments
// are never read as hints and stay as they are, also those between the hint's words.
//
// NOLOCK and READUNCOMMITTED read the table's uncommitted rows whatever the session's level.
// A text where one of them stands in a list after a name or a WITH that is no hint this rule
// drops ("T WITH (NOLOCK, ?)", "OPTION (TABLE HINT (T, NOLOCK))", a call "F(nolock)") cannot
// have it dropped safely: it is refused, never sent as it is.
enum class PistasQueSeQuitan {
    LecturaSucia,   // only NOLOCK and READUNCOMMITTED; the other hints of a list stay
    Todas,          // every table hint: the engine knows none
};

struct TextoSinPistas {
    QString sql;       // the text without the hints
    QString rechazo;   // not empty: why the text is refused (in Spanish, naming no value of it)
};

// Where a hint goes, the blank before it goes too when nothing that needs one follows ("T (nolock))"
// becomes "T)"), and a blank is put where two words would otherwise meet ("T(nolock)WHERE").
TextoSinPistas QuitarPistasDeTabla(const QString& sql, PistasQueSeQuitan cuales);
