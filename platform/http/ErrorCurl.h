#pragma once

#include <QString>

// What went wrong in a libcurl transfer, in Spanish, for a box, a log line or a tool's standard
// error: libcurl's own texts (its error buffer, curl_easy_strerror) are English. The code stays
// at the end ("... (libcurl 7)"), so the log still tells the exact failure apart.
QString TextoErrorCurl(int codigo);
