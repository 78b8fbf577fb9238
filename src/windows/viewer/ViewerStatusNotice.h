#pragma once
// A passing notice in a status line: shown for a while in place of what the line
// says, which then comes back, unless the line was rewritten meanwhile (the newer
// text stays). Repeating the notice while it shows keeps it up longer.
#include <QString>

class QLabel;

namespace modViewerStatus {

inline constexpr int kNoticeMs = 5000;

void showNotice(QLabel *statusLine, const QString &text, int ms = kNoticeMs);

}  // namespace modViewerStatus
