// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace corvel {

// The user's guide, read from its Markdown (Qt's reader) into the blocks the guide window lays
// out itself, so that its text and code share one type family, its tables have light rules,
// every link is a control the keyboard reaches, and a section can be scrolled to by name. A
// section is named by a comment on the line before its heading: "<!-- section: broker -->".
//
// Each block is a map with its "type":
// - "heading": "level" (1...3), "text", "section" (empty when unnamed);
// - "paragraph" and "item" (a list item, with "depth" from 0 and its "marker", "•" or "2."):
//   "html" (rich text: code in the monospaced face, bold, italics, links) and "runs", the same
//   text as pieces, each "text" with its "kind" ("text", "code", "bold", "link") and a link's
//   "href";
// - "code": "text", its lines as written, and "language";
// - "table": "rows", each a list of cells in rich text; the first row is the header.
class GuideDocument {
  public:
    static QVariantList blocks(const QString& markdown, const QString& monospacedFamily);
    // Every command the guide shows: the lines of its shell code blocks ("sh", "console" or
    // "bash"), without comments.
    static QStringList commands(const QString& markdown);
};

}  // namespace corvel
