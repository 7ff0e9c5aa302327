// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/GuideDocument.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVariantMap>

namespace corvel {
namespace {

// The section names in the order of the headings they come before ("" for an unnamed one).
QStringList sectionNames(const QString& markdown) {
    // The marker must fill the whole trimmed line: "<!-- section: pan-tuning -->" captures
    // "pan-tuning". Being static, the pattern is built once and reused.
    static const QRegularExpression marker(QStringLiteral(R"(^<!--\s*section:\s*([\w-]+)\s*-->$)"));
    QStringList sections;
    QString pending;
    bool fenced = false;
    for (const QString& raw : markdown.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Lines inside a fence are skipped, since a shell comment starting with # would otherwise
        // count as a heading and shift every later name by one.
        if (line.startsWith(QStringLiteral("```"))) fenced = !fenced;
        if (fenced) continue;
        if (const auto found = marker.match(line); found.hasMatch()) {
            pending = found.captured(1);
        } else if (line.startsWith(QLatin1Char('#'))) {
            // Each heading adds an entry, named or not, because blocks() pairs names with headings
            // by position. Clearing the name afterwards keeps it to one heading: a marker followed
            // by two headings gives its name, then "".
            sections.append(pending);
            pending.clear();
        }
    }
    return sections;
}

// The same text in two forms: html as one rich string, runs as small pieces with a kind each, for
// a view that lays them out itself.
struct Inline {
    QString html;
    QVariantList runs;
    bool hasLinks = false;
};

Inline inlineOf(const QTextBlock& block, const QString& mono) {
    Inline out;
    // A fragment is a stretch of text with one format, so each is wrapped on its own, from the
    // inside out: code, bold, italic, then the link around them all.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        // Escaped before any tag is added, so "a < b" stays text. The runs take the unescaped text
        // instead, as they carry no markup.
        QString html = text.toHtmlEscaped();
        QString kind = QStringLiteral("text");
        if (format.fontFixedPitch()) {
            html = QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(mono, html);
            kind = QStringLiteral("code");
        }
        if (format.fontWeight() >= QFont::DemiBold) {
            html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
            // Code that is also bold keeps the kind "code". Italics change only the html; the runs
            // have no kind for them.
            if (kind == QLatin1String("text")) kind = QStringLiteral("bold");
        }
        if (format.fontItalic()) html = QStringLiteral("<i>") + html + QStringLiteral("</i>");
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            html = QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(format.anchorHref().toHtmlEscaped(), html);
            // A link stays one run however many words it has, so its href belongs to a single
            // piece.
            out.runs.append(QVariantMap{{QStringLiteral("text"), text},
                                        {QStringLiteral("kind"), QStringLiteral("link")},
                                        {QStringLiteral("href"), format.anchorHref()}});
            out.hasLinks = true;
        } else {
            // A word at a time (each with the space after it), so the pieces wrap as text does.
            static const QRegularExpression word(QStringLiteral(R"(\S*\s*)"));
            for (auto match = word.globalMatch(text); match.hasNext();) {
                const QString piece = match.next().captured();
                // The pattern can also match nothing: "one two" gives "one ", "two" and an empty
                // match at the end, which is dropped here.
                if (piece.isEmpty()) continue;
                out.runs.append(
                    QVariantMap{{QStringLiteral("text"), piece}, {QStringLiteral("kind"), kind}});
            }
        }
        out.html += html;
    }
    return out;
}

QString cellHtml(const QTextTableCell& cell, const QString& mono) {
    QString html;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        // The iterator also stops at child frames, where the current block is not valid; those are
        // passed over.
        if (!it.currentBlock().isValid()) continue;
        // The break goes between blocks only, so a cell does not begin with one.
        if (!html.isEmpty()) html += QStringLiteral("<br>");
        html += inlineOf(it.currentBlock(), mono).html;
    }
    return html;
}

QVariantMap table(QTextTable* table, const QString& mono) {
    QVariantList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c)
            cells.append(cellHtml(table->cellAt(r, c), mono));
        // The cells go in as one nested list, so rows[r][c] is the html of a cell.
        rows.append(cells);
    }
    return {{QStringLiteral("type"), QStringLiteral("table")}, {QStringLiteral("rows"), rows}};
}

// The block must belong to a list, as textList() is used unchecked; blocks() calls this only after
// testing for it.
QString marker(const QTextBlock& block) {
    QTextList* list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    if (style == QTextListFormat::ListDecimal)
        return QString::number(list->itemNumber(block) + 1) + QLatin1Char('.');
    return QStringLiteral("•");
}

}  // namespace

// Qt parses the Markdown, and the walk over the root frame flattens it into one map per block, in
// reading order, told apart by "type". Section names come from a second pass over the raw text and
// are joined to the headings by counting them.
QVariantList GuideDocument::blocks(const QString& markdown, const QString& monospacedFamily) {
    QTextDocument document;
    document.setMarkdown(markdown);
    const QStringList sections = sectionNames(markdown);
    int heading = 0;
    QVariantList blocks;
    QVariantMap code;  // the code block being gathered
    // Qt holds a fenced block as one text block per line, so the lines gather in `code` until
    // something else follows. This must run before any other block is appended, or the code would
    // land after it; with nothing gathered it does nothing.
    const auto finishCode = [&] {
        if (!code.isEmpty()) blocks.append(code);
        code.clear();
    };
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        // Tables are child frames of the root; the cast gives null both for ordinary blocks and
        // for frames of another kind.
        if (auto* found = qobject_cast<QTextTable*>(it.currentFrame())) {
            finishCode();
            blocks.append(table(found, monospacedFamily));
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) continue;
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BlockCodeFence)) {
            const QString language = format.stringProperty(QTextFormat::BlockCodeLanguage);
            // Qt keeps no boundary between two fences in a row; a change of language is one.
            if (!code.isEmpty() && code.value(QStringLiteral("language")).toString() != language)
                finishCode();
            if (code.isEmpty()) {
                code = {{QStringLiteral("type"), QStringLiteral("code")},
                        {QStringLiteral("language"), language},
                        {QStringLiteral("text"), block.text()}};
            } else {
                code[QStringLiteral("text")] =
                    code[QStringLiteral("text")].toString() + QLatin1Char('\n') + block.text();
            }
            continue;
        }
        // Blank lines within a fence were handled above and stay in the code, while an empty
        // paragraph outside one ends it although it adds no entry.
        finishCode();
        if (block.text().trimmed().isEmpty()) continue;
        if (format.headingLevel() > 0) {
            blocks.append(QVariantMap{{QStringLiteral("type"), QStringLiteral("heading")},
                                      {QStringLiteral("level"), format.headingLevel()},
                                      {QStringLiteral("text"), block.text()},
                                      {QStringLiteral("section"),
                                       heading < sections.size() ? sections[heading] : QString()}});
            // The second heading met takes sections[1]; one beyond the end of the list gets an
            // empty section instead of an index out of range.
            ++heading;
            continue;
        }
        const Inline text = inlineOf(block, monospacedFamily);
        QVariantMap entry{{QStringLiteral("html"), text.html},
                          {QStringLiteral("runs"), text.runs},
                          {QStringLiteral("hasLinks"), text.hasLinks}};
        if (block.textList() != nullptr) {
            entry[QStringLiteral("type")] = QStringLiteral("item");
            // Qt indents a top-level list by 1, so depth starts at 0: indent 1 gives 0, indent 2
            // gives 1.
            entry[QStringLiteral("depth")] = std::max(0, block.textList()->format().indent() - 1);
            entry[QStringLiteral("marker")] = marker(block);
        } else {
            entry[QStringLiteral("type")] = QStringLiteral("paragraph");
        }
        blocks.append(entry);
    }
    // Code that ends the document has no later block to flush it and would be lost without this
    // call.
    finishCode();
    return blocks;
}

QStringList GuideDocument::commands(const QString& markdown) {
    QStringList commands;
    // Goes through blocks() so that fences are recognised in one place. The font family shapes
    // only the html, which is not read here.
    for (const QVariant& value : blocks(markdown, QString())) {
        const QVariantMap block = value.toMap();
        if (block.value(QStringLiteral("type")) != QLatin1String("code")) continue;
        const QString language = block.value(QStringLiteral("language")).toString();
        // Only fences labelled as shell count; one with another language, or none, adds no
        // commands.
        if (language != QLatin1String("sh") && language != QLatin1String("console") &&
            language != QLatin1String("bash"))
            continue;
        for (const QString& raw : block.value(QStringLiteral("text")).toString().split('\n')) {
            QString line = raw.trimmed();
            // The prompt goes before the tests below, so "$ make install" gives "make install",
            // while a lone "$" or "$ # note" gives nothing.
            if (line.startsWith(QLatin1Char('$'))) line = line.mid(1).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            commands.append(line);
        }
    }
    return commands;
}

}  // namespace corvel
