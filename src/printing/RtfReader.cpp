/*
 * Parses RTF bytes into a QTextDocument and the page setup of the template. Reader walks the bytes
 * once, keeping a stack of Group states that each '{' copies and each '}' pops, so formatting set
 * inside a group ends with it. Text bytes gather in m_bytes until a control word or brace, are
 * decoded in the code page of the current font or of the document, and build a pending run that
 * flushText inserts with one character format. Paragraph marks are held back until content
 * follows, and tables are opened and entered lazily by placeFor. Every fault throws Failure, which
 * read() turns into an error result.
 */
#include "printing/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace printing {

namespace {

constexpr int kMaxDepth = 500;          // word processors nest a few dozen groups at most
constexpr int kMaxColumns = 63;         // the widest table a word processor makes
constexpr int kMaxNesting = 16;         // tables inside table cells, deeper than anyone goes
constexpr int kDefaultFontSize = 24;    // half-points
// 3276 half-points is 1638 points; a larger \fs is cut down to it.
constexpr int kMaxFontSize = 3276;      // half-points
constexpr int kMaxTwips = 31680;        // 22 inches
constexpr int kMaxUnicodeSkip = 16;
constexpr qreal kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 pixels an inch
constexpr qreal kTwipsPerPoint = 20.0;

// Starred: after `\*`, until the word naming the destination says whether it is one
// this reader knows.
enum class Destination { Text, FontTable, ColorTable, Starred, NestedTableProperties, Skip };

// The character formatting of a group. States are compared field by field to decide where one
// inserted run ends and the next begins.
struct CharState
{
    int font = -1; // -1: the document's default font
    int size = kDefaultFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 1 superscript, 2 subscript
    int color = 0;    // colour-table indexes; 0 is "automatic"
    int background = 0;
    int highlight = 0;
    bool hidden = false;

    bool operator==(const CharState &) const = default;
};

// Paragraph properties. The distances are in twips and are turned into pixels only in blockFormat.
struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int nesting = 0; // 0 outside tables, 1 in a table, 2 in a table inside a cell, ...
};

// One level of braces: pushed as a copy of the enclosing group, so it inherits and may then change
// the destination and formatting; popping it restores them.
struct Group
{
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
};

// What a row's definition says about its table.
struct RowDefinition
{
    QList<int> cellx; // right edge of each cell, in twips
    bool borders = false;
    bool borderSide = false; // a border of a side is being described
};

// A table the text is in, the outermost first.
struct OpenTable
{
    QTextTable *table = nullptr;
    int row = 0;
    int column = 0;
    // The row at `row` exists in the table; false after \row until the next content appends one.
    bool rowOpen = false;
    // The cursor is in cell `column` of that row; false after \cell, so the next content moves on
    // to the following cell.
    bool inCell = false;
};

// The page words, as the document and as its first section give them, in twips.
enum PageWord { PaperWidth, PaperHeight, MarginLeft, MarginRight, MarginTop, MarginBottom, PageWords };

// An entry of the font table: the family name and the code page of text in that font.
struct Font
{
    QString name;
    int codePage = 0; // 0: the document's
};

// Destinations whose content is not part of the printed body.
const QSet<QByteArray> &skippedDestinations()
{
    // A match sets the group to Skip, which drops everything in it, nested groups included, since
    // they inherit the destination.
    static const QSet<QByteArray> names{
        "stylesheet", "info", "pict", "object", "fldinst", "footnote", "annotation", "header", "headerl",
        "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable",
        "revtbl", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles",
        "pgdsctbl", "filetbl", "nonshppict", "shpinst", "userprops", "docvar", "atnid", "atnauthor", "xe",
        "tc", "txe", "bkmkstart", "bkmkend", "template", "pn", "private", "mmathPr", "generator",
        // The plain copy of nested tables for readers that cannot show them.
        "nonesttables",
    };
    return names;
}

// A style word turns borders on only when a cell or row side word came before it without \brdrnone
// in between.
const QSet<QByteArray> &borderStyles()
{
    static const QSet<QByteArray> names{
        "brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair", "brdrdashsm", "brdrtriple",
        "brdrwavy", "brdrinset", "brdroutset",
    };
    return names;
}

// Windows character sets of the font table and the code pages their text is in;
// the ANSI and default sets follow the document's code page.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

// Names for QStringDecoder: 1251 gives "windows-1251", 10000 "macintosh" and 437 "cp437". An
// unknown name yields a decoder that flushBytes finds invalid.
QByteArray codecName(int codePage)
{
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return "windows-" + QByteArray::number(codePage);
    if (codePage == 10000)
        return "macintosh";
    return "cp" + QByteArray::number(codePage);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// -1 for anything but a hex digit, which controlWord turns into a failure.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Stops the parse at the first fault; caught once, in read().
struct Failure
{
    QString text;
};

class Reader
{
public:
    // m_in is a reference, so the bytes must live as long as the Reader; readRtf keeps both within
    // one call. The cursor writes into m_document until read() hands it over.
    explicit Reader(const QByteArray &rtf)
        : m_in(rtf), m_document(std::make_unique<QTextDocument>()), m_cursor(m_document.get())
    {
    }

    // Any Failure thrown in parse comes back as a DomainError. Otherwise the document is moved out
    // with the page setup, so read is meant to run once.
    core::Result<Document> read()
    {
        try {
            parse();
        } catch (const Failure &failure) {
            return core::DomainError{failure.text};
        }
        return Document{std::move(m_document), pageSetup()};
    }

private:
    // Every failure names the byte offset reached, so the fault can be found in the file.
    [[noreturn]] void fail(const QString &what) const
    {
        throw Failure{what + QStringLiteral(" (байт ") + QString::number(m_pos) + u')'};
    }

    // The innermost group. It is reached only while a group is open, since text before the header
    // is refused and parsing stops when the outermost group closes.
    Group &state() { return m_groups.back(); }

    // A value from the first section wins over the document's; none when neither gave it.
    std::optional<int> pageWord(PageWord word) const
    {
        return m_sectionPage[word] ? m_sectionPage[word] : m_documentPage[word];
    }

    // Twips divided by 20 give points: \paperw11906 and \paperh16838 make 595.3 × 841.9. Paper is
    // set only when both sides are known; a missing margin keeps PageSetup's default.
    PageSetup pageSetup() const
    {
        PageSetup page;
        const auto width = pageWord(PaperWidth);
        const auto height = pageWord(PaperHeight);
        if (width && height)
            page.paper = QSizeF(*width / kTwipsPerPoint, *height / kTwipsPerPoint);
        const auto margin = [this](PageWord word, qreal fallback) {
            const auto twips = pageWord(word);
            return twips ? *twips / kTwipsPerPoint : fallback;
        };
        page.margins = QMarginsF(margin(MarginLeft, page.margins.left()), margin(MarginTop, page.margins.top()),
                                 margin(MarginRight, page.margins.right()),
                                 margin(MarginBottom, page.margins.bottom()));
        return page;
    }

    // A page word of the document or of a section; true when `name` is one. Of the
    // sections only the first counts: it is the page the text starts on.
    bool readPageWord(const QByteArray &name, int param)
    {
        static const QHash<QByteArray, PageWord> documentWords{
            {"paperw", PaperWidth}, {"paperh", PaperHeight}, {"margl", MarginLeft},
            {"margr", MarginRight}, {"margt", MarginTop},    {"margb", MarginBottom},
        };
        static const QHash<QByteArray, PageWord> sectionWords{
            {"pgwsxn", PaperWidth},    {"pghsxn", PaperHeight}, {"marglsxn", MarginLeft},
            {"margrsxn", MarginRight}, {"margtsxn", MarginTop}, {"margbsxn", MarginBottom},
        };
        const bool ofSection = sectionWords.contains(name);
        if (!ofSection && !documentWords.contains(name))
            return false;
        const PageWord word = ofSection ? sectionWords.value(name) : documentWords.value(name);
        // A paper side is at least one twip while a margin may be zero; both are capped at 22
        // inches.
        const int least = word == PaperWidth || word == PaperHeight ? 1 : 0;
        // Section words after the first \sect are read but ignored; document words count wherever
        // they stand.
        if (ofSection && !m_pastFirstSection)
            m_sectionPage[word] = std::clamp(param, least, kMaxTwips);
        else if (!ofSection)
            m_documentPage[word] = std::clamp(param, least, kMaxTwips);
        return true;
    }

    void parse()
    {
        // White space is allowed before the header.
        while (m_pos < m_in.size() && QChar::isSpace(uchar(m_in[m_pos])))
            ++m_pos;
        if (!m_in.mid(m_pos).startsWith("{\\rtf"))
            throw Failure{QStringLiteral("Файлът не е във формат RTF.")};

        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '{') {
                flushBytes();
                m_skip = 0;
                // The depth cap keeps the group stack bounded.
                if (m_groups.size() >= kMaxDepth)
                    fail(QStringLiteral("Файлът RTF е вложен твърде дълбоко"));
                m_groups.push_back(m_groups.empty() ? Group{} : state());
                ++m_pos;
            } else if (c == '}') {
                flushBytes();
                m_skip = 0;
                closeGroup();
                ++m_pos;
                // The outermost group has closed: parsing stops, and the trailing bytes are
                // checked below.
                if (m_groups.empty())
                    break;
            } else if (c == '\\') {
                controlWord();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks in RTF are not text.
                ++m_pos;
            } else {
                ++m_pos;
                // A literal tab acts as \tab, or counts as one skipped fallback character; any
                // other byte below 0x20 is dropped.
                if (c == '\t') {
                    flushBytes();
                    if (m_skip > 0)
                        --m_skip;
                    else
                        word("tab", false, 0);
                } else if (uchar(c) >= 0x20) {
                    textByte(c);
                }
            }
        }
        if (!m_groups.empty())
            fail(QStringLiteral("Файлът RTF е непълен: липсва затваряща скоба"));
        // Only white space and NUL bytes may follow the final brace.
        while (m_pos < m_in.size() && (QChar::isSpace(uchar(m_in[m_pos])) || m_in[m_pos] == 0))
            ++m_pos;
        if (m_pos < m_in.size())
            fail(QStringLiteral("Файлът RTF има излишна затваряща скоба или текст след края си"));
    }

    void closeGroup()
    {
        // The last font entry may close its group without a ';'.
        if (state().destination == Destination::FontTable)
            commitFont();
        if (m_groups.size() == 1) {
            // The last paragraph may end without a mark.
            flushText();
            // When a mark came last, its paragraph is already formatted, and the empty paragraph
            // it would have opened is never made.
            if (!m_paragraphPending)
                formatParagraph();
        }
        m_groups.pop_back();
    }

    void controlWord()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            fail(QStringLiteral("Файлът RTF е непълен"));
        const char c = m_in[m_pos];
        // A control symbol: a single non-letter after the backslash.
        if (!isLetter(c)) {
            ++m_pos;
            if (c == '\'') {
                if (m_pos + 2 > m_in.size())
                    fail(QStringLiteral("Файлът RTF е непълен"));
                const int high = hexValue(m_in[m_pos]);
                const int low = hexValue(m_in[m_pos + 1]);
                if (high < 0 || low < 0)
                    fail(QStringLiteral("Файлът RTF съдържа неправилен код \\'")
                         + QString::fromLatin1(m_in.mid(m_pos, 2)));
                m_pos += 2;
                // Not flushed first: hex bytes join the raw bytes around them, so a character
                // written as several \' codes in a multi-byte page decodes whole. Each hex byte
                // may also be one skipped fallback character.
                textByte(char(high * 16 + low));
                return;
            }
            flushBytes();
            symbol(c);
            return;
        }

        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in[m_pos]))
            ++m_pos;
        const QByteArray name = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        // A minus counts only when a digit follows it.
        if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && isDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && isDigit(m_in[m_pos])) {
            hasParam = true;
            // Capped at 2^40 while reading so that a long digit string cannot overflow; the value
            // is then clamped to int, and each word clamps it further to its own range.
            param = std::min<qint64>(param * 10 + (m_in[m_pos] - '0'), qint64(1) << 40);
            ++m_pos;
        }
        // The one space that ends a control word belongs to it, not to the text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        param = std::clamp<qint64>(negative ? -param : param, INT_MIN, INT_MAX);

        if (name == "bin") {
            // Raw bytes follow; they belong to a picture or an object, never to the text.
            if (param < 0 || param > m_in.size() - m_pos)
                fail(QStringLiteral("Файлът RTF е непълен"));
            m_pos += param;
            return;
        }
        flushBytes();
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        word(name, hasParam, int(param));
    }

    void symbol(char c)
    {
        // \* marks the group's destination as optional; the next word decides whether it is read
        // or skipped.
        if (c == '*') {
            state().destination = Destination::Starred;
            return;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}': textByte(c); break;
        case '~': appendText(QString(QChar(0x00A0))); break;
        case '_': appendText(QString(QChar(0x2011))); break;
        case '\r':
        // A backslash before a raw line break is a paragraph mark.
        case '\n': word("par", false, 0); break;
        default: break; // optional hyphen, index marks
        }
    }

    void textByte(char c)
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        const Destination d = state().destination;
        // In the font table, ';' ends an entry; in the colour table, it ends a colour.
        if (d == Destination::FontTable && c == ';') {
            flushBytes();
            commitFont();
        } else if (d == Destination::ColorTable && c == ';') {
            // An entry with no component becomes an invalid colour, which charFormat leaves unset.
            m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        } else if (d == Destination::Text || d == Destination::FontTable) {
            m_bytes.append(c);
        }
    }

    // The code page of the bytes now being decoded: in the font table, the entry's own \fcharset
    // or \cpg; in the body, the current font's (the default font when none is set); otherwise the
    // document's.
    int codePage()
    {
        const Group &g = state();
        if (g.destination == Destination::FontTable) {
            if (m_fontCodePage != 0)
                return m_fontCodePage;
        } else {
            const auto font = m_fonts.find(g.chars.font < 0 ? m_defaultFont : g.chars.font);
            if (font != m_fonts.end() && font->second.codePage != 0)
                return font->second.codePage;
        }
        return m_codePage;
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        QString text;
        // Pure ASCII needs no decoder.
        if (std::all_of(m_bytes.cbegin(), m_bytes.cend(), [](char c) { return uchar(c) < 0x80; })) {
            text = QString::fromLatin1(m_bytes);
        } else {
            const int page = codePage();
            auto decoder = m_decoders.find(page);
            if (decoder == m_decoders.end())
                decoder = m_decoders.emplace(page, QStringDecoder(codecName(page).constData())).first;
            if (!decoder->second.isValid())
                fail(QStringLiteral("Кодовата таблица ") + QString::number(page)
                     + QStringLiteral(" на файла RTF не се поддържа"));
            text = decoder->second.decode(m_bytes);
            decoder->second.resetState();
        }
        m_bytes.clear();
        appendText(text);
    }

    void commitFont()
    {
        // An entry is kept only with a number and a non-blank name; the name buffer is cleared
        // either way.
        if (m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty())
            m_fonts[m_fontNumber] = Font{m_fontName.trimmed(), m_fontCodePage};
        m_fontName.clear();
    }

    // Text in the body: kept in one pending run while the formatting stays the same.
    void appendText(const QString &text)
    {
        if (text.isEmpty())
            return;
        const Group &g = state();
        if (g.destination == Destination::FontTable) {
            m_fontName += text;
            return;
        }
        // Text of any other destination is dropped, and so is hidden text (\v).
        if (g.destination != Destination::Text || g.chars.hidden)
            return;
        // A change of character state ends the run, and the new text starts another one.
        if (!m_pending.isEmpty() && !(m_pendingChars == g.chars))
            flushText();
        if (m_pending.isEmpty()) {
            // The cursor is placed before a run's first text, so the run lands in the right table
            // cell, after any held paragraph mark is opened.
            placeFor(g.para.nesting);
            m_pendingChars = g.chars;
        }
        m_pending += text;
    }

    void flushText()
    {
        if (m_pending.isEmpty())
            return;
        m_cursor.insertText(m_pending, charFormat(m_pendingChars));
        m_pending.clear();
    }

    QTextCharFormat charFormat(const CharState &chars) const
    {
        QTextCharFormat format;
        const auto font = m_fonts.find(chars.font < 0 ? m_defaultFont : chars.font);
        if (font != m_fonts.end())
            format.setFontFamilies(QStringList{font->second.name});
        // Half-points: \fs24 gives 12 points.
        format.setFontPointSize(chars.size / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        if (chars.vertical == 1)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (chars.vertical == 2)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (const QColor c = color(chars.color); c.isValid())
            format.setForeground(c);
        // \highlight, when set, wins over \cb and \chcbpat.
        if (const QColor c = color(chars.highlight ? chars.highlight : chars.background); c.isValid())
            format.setBackground(c);
        return format;
    }

    // Index 0, a negative index or one past the table gives an invalid colour, which leaves that
    // colour of the format unset.
    QColor color(int index) const { return index > 0 && index < m_colors.size() ? m_colors[index] : QColor(); }

    QTextBlockFormat blockFormat() const
    {
        const ParaState &p = m_groups.back().para;
        QTextBlockFormat format;
        format.setAlignment(p.alignment);
        // Twips divided by 15 give pixels: \li1440 is 96 pixels.
        format.setLeftMargin(p.left / kTwipsPerPixel);
        format.setRightMargin(p.right / kTwipsPerPixel);
        format.setTextIndent(p.first / kTwipsPerPixel);
        format.setTopMargin(p.before / kTwipsPerPixel);
        format.setBottomMargin(p.after / kTwipsPerPixel);
        if (m_pageBreak)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return format;
    }

    // The paragraph ends: it takes the paragraph properties in force at its mark.
    void endParagraph()
    {
        flushText();
        formatParagraph();
        // The block's character format takes the character state at the mark as well.
        m_cursor.setBlockCharFormat(charFormat(state().chars));
    }

    void formatParagraph()
    {
        const QTextBlockFormat format = blockFormat();
        m_cursor.setBlockFormat(format);
        // A \page break applies to one paragraph only.
        m_pageBreak = false;
        // The layout ignores the space above the first paragraph after a table; the
        // table keeps it below itself instead.
        if (m_tableAbove && format.topMargin() > 0) {
            QTextTableFormat table = m_tableAbove->format();
            table.setBottomMargin(format.topMargin());
            m_tableAbove->setFormat(table);
        }
        // Only the first paragraph after a table passes its space to the table.
        m_tableAbove = nullptr;
    }

    // The next paragraph is opened only when something comes to fill it, so that a mark
    // before a table or at the end of the file leaves no empty line behind.
    void paragraph()
    {
        // Placed first, so that a mark ending a cell's text, or a mark standing alone, ends the
        // paragraph in the right cell.
        placeFor(state().para.nesting);
        endParagraph();
        // The new paragraph itself is made by placeFor, once more content comes.
        m_paragraphPending = true;
    }

    // Moves the cursor to where content of this table nesting goes: into the cell of each
    // table down to it, or out of the tables deeper than it; and into a new paragraph when
    // a mark came before it.
    void placeFor(int nesting)
    {
        // Content at a shallower nesting closes the deeper tables.
        while (int(m_tables.size()) > nesting)
            leaveTable();
        for (int level = 0; level < nesting; ++level) {
            // A level with no table yet opens one at the cursor.
            if (level == int(m_tables.size()))
                openTable();
            enterCell(m_tables[size_t(level)]);
        }
        if (m_paragraphPending) {
            m_cursor.insertBlock();
            m_paragraphPending = false;
        }
    }

    void openTable()
    {
        // A table inside a cell learns its borders only after its first row.
        const bool outermost = m_tables.empty();
        // The outermost table takes its column count from the current row definition, at least
        // one. A nested table starts with one column, and enterCell adds columns as its cells
        // arrive.
        const int columns = outermost ? std::max<int>(1, int(m_rowDefinition.cellx.size())) : 1;
        if (columns > kMaxColumns)
            fail(QStringLiteral("Таблица във файла RTF има повече от 63 колони"));
        // A table follows the paragraph before it directly.
        OpenTable table;
        table.table = m_cursor.insertTable(1, columns, tableFormat(outermost ? m_rowDefinition : RowDefinition{},
                                                                   outermost));
        table.rowOpen = true;
        m_tables.push_back(table);
        m_paragraphPending = false;
        m_tableAbove = nullptr;
    }

    void enterCell(OpenTable &t)
    {
        if (t.inCell)
            return;
        // After \row, the next content appends a row and starts again at its first column.
        if (!t.rowOpen) {
            t.table->appendRows(1);
            ++t.row;
            t.column = 0;
            t.rowOpen = true;
        }
        // A cell beyond the table's width widens it: a fourth cell of a 3-column table adds one
        // column. Past 63 columns the file is refused.
        if (t.column >= t.table->columns()) {
            if (t.table->columns() >= kMaxColumns)
                fail(QStringLiteral("Таблица във файла RTF има повече от 63 колони"));
            t.table->appendColumns(t.column + 1 - t.table->columns());
        }
        m_cursor = t.table->cellAt(t.row, t.column).firstCursorPosition();
        t.inCell = true;
    }

    void leaveTable()
    {
        // The cursor goes to the block after the table, and the table is remembered for the
        // paragraph that follows.
        m_cursor = m_tables.back().table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_tableAbove = m_tables.back().table;
        m_tables.pop_back();
        // A mark held before the table is not carried past it.
        m_paragraphPending = false;
    }

    QTextTableFormat tableFormat(const RowDefinition &row, bool withWidths) const
    {
        QTextTableFormat format;
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setBorderCollapse(true);
        // Borders are all or nothing: one black pixel when the row definition described any
        // bordered side, none otherwise.
        format.setBorder(row.borders ? 1 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(Qt::black);
        QList<QTextLength> widths;
        int left = 0;
        // Widths come from successive right edges: cellx 2000 and 5000 give 133.3 and 200 pixels.
        // An edge that is not to the right of the one before drops all widths and leaves them to
        // the layout.
        for (int right : withWidths ? row.cellx : QList<int>()) {
            if (right <= left) {
                widths.clear();
                break;
            }
            widths.append(QTextLength(QTextLength::FixedLength, (right - left) / kTwipsPerPixel));
            left = right;
        }
        format.setColumnWidthConstraints(widths);
        return format;
    }

    // Ends the cell of the table at this nesting (1 the outermost).
    void endCell(int nesting)
    {
        // \cell with nothing before it still enters its cell, so an empty cell takes up its
        // column.
        placeFor(nesting);
        endParagraph();
        OpenTable &t = m_tables[size_t(nesting - 1)];
        // Cells are counted, not matched to \cellx: the next content goes to the next column.
        ++t.column;
        t.inCell = false;
    }

    // Ends the row of the table at this nesting; the tables inside its cells end with it.
    void endRow(int nesting)
    {
        flushText();
        // A row end with no table open at that nesting is ignored.
        if (int(m_tables.size()) < nesting)
            return;
        while (int(m_tables.size()) > nesting)
            leaveTable();
        // The row is closed; the next row is appended only when content arrives.
        m_tables.back().rowOpen = false;
        m_tables.back().inCell = false;
    }

    // A nested table's row ends inside its properties, which follow the row's cells.
    void endNestedRow(int nesting)
    {
        endRow(nesting);
        if (int(m_tables.size()) == nesting) {
            // Its column widths are measured from a cell of the outer table: left to the layout.
            QTextTableFormat format = tableFormat(m_nestedRowDefinition, false);
            // Keeps the bottom margin that formatParagraph may have given the table.
            format.setBottomMargin(m_tables.back().table->format().bottomMargin());
            m_tables.back().table->setFormat(format);
        }
    }

    // The words that define a table row; true when `name` is one.
    bool readRowWord(RowDefinition &row, const QByteArray &name, int param)
    {
        if (name == "trowd") {
            // \trowd starts a fresh definition; the words after it describe the next row.
            row = RowDefinition{};
        } else if (name == "cellx") {
            if (row.cellx.size() > kMaxColumns)
                fail(QStringLiteral("Таблица във файла RTF има повече от 63 колони"));
            row.cellx.append(std::clamp(param, 0, kMaxTwips));
        } else if (name.startsWith("clbrdr") || name.startsWith("trbrdr")) {
            row.borderSide = true;
        } else if (name == "brdrnone") {
            row.borderSide = false;
        } else if (borderStyles().contains(name)) {
            row.borders = row.borders || row.borderSide;
        } else {
            return false;
        }
        return true;
    }

    void word(const QByteArray &name, bool hasParam, int param)
    {
        Group &g = state();
        // A toggle is on with no parameter or with a non-zero one: \b and \b1 set bold, and \b0
        // clears it.
        const bool on = !hasParam || param != 0;

        if (g.destination == Destination::Starred) {
            // \nesttableprops is the only optional destination that is read; every other one is
            // skipped, known or not.
            g.destination =
                name == "nesttableprops" ? Destination::NestedTableProperties : Destination::Skip;
            return;
        }
        if (g.destination == Destination::Skip)
            return;
        if (g.destination == Destination::NestedTableProperties) {
            // Inside nested table properties, only row-definition words and \nestrow are heeded,
            // at a nesting of at least 2.
            if (name == "nestrow")
                endNestedRow(std::max(2, g.para.nesting));
            else
                readRowWord(m_nestedRowDefinition, name, param);
            return;
        }
        if (name == "fonttbl") {
            g.destination = Destination::FontTable;
            return;
        }
        if (name == "colortbl") {
            g.destination = Destination::ColorTable;
            return;
        }
        if (skippedDestinations().contains(name)) {
            g.destination = Destination::Skip;
            return;
        }
        if (g.destination == Destination::FontTable) {
            // A new \f commits the entry before it and starts another.
            if (name == "f") {
                commitFont();
                m_fontNumber = param;
                m_fontCodePage = 0;
            } else if (name == "fcharset") {
                m_fontCodePage = codePageOfCharset(param);
            } else if (name == "cpg") {
                m_fontCodePage = param;
            } else if (name == "u") {
                unicode(param);
            }
            return;
        }
        if (g.destination == Destination::ColorTable) {
            // Colour components are clamped to 0..255.
            const int component = std::clamp(param, 0, 255);
            if (name == "red")
                m_red = component, m_colorSet = true;
            else if (name == "green")
                m_green = component, m_colorSet = true;
            else if (name == "blue")
                m_blue = component, m_colorSet = true;
            return;
        }

        // In the body, row-definition words are read whatever their parameter, but page words only
        // with one.
        if (readRowWord(m_rowDefinition, name, param) || (hasParam && readPageWord(name, param)))
            return;
        CharState &c = g.chars;
        ParaState &p = g.para;
        if (name == "par") {
            // A hidden mark is not printed: its paragraph runs on into the next.
            if (!c.hidden)
                paragraph();
        }
        else if (name == "sect") {
            paragraph();
            // Section words that follow no longer change the page setup.
            m_pastFirstSection = true;
        }
        else if (name == "page") {
            paragraph();
            // Set after paragraph() has formatted the paragraph that ends, so the break goes
            // before the next one.
            m_pageBreak = true;
        } else if (name == "line")
            appendText(QString(QChar::LineSeparator));
        else if (name == "tab")
            appendText(QStringLiteral("\t"));
        else if (name == "u")
            unicode(param);
        else if (name == "uc")
            g.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
        else if (name == "plain")
            c = CharState{};
        else if (name == "pard")
            p = ParaState{};
        else if (name == "b")
            c.bold = on;
        else if (name == "i")
            c.italic = on;
        else if (name == "ul" || name == "uld" || name == "uldb" || name == "ulw" || name == "ulth" || name == "uldash"
                 || name == "ulwave")
            c.underline = on;
        else if (name == "ulnone")
            c.underline = false;
        else if (name == "strike" || name == "striked")
            c.strike = on;
        else if (name == "super")
            c.vertical = 1;
        else if (name == "sub")
            c.vertical = 2;
        else if (name == "nosupersub")
            c.vertical = 0;
        else if (name == "f")
            c.font = param;
        else if (name == "fs")
            c.size = param > 0 ? std::min(param, kMaxFontSize) : kDefaultFontSize;
        else if (name == "cf")
            c.color = param;
        else if (name == "cb" || name == "chcbpat")
            c.background = param;
        else if (name == "highlight")
            c.highlight = param;
        else if (name == "ql")
            p.alignment = Qt::AlignLeft;
        else if (name == "qc")
            p.alignment = Qt::AlignHCenter;
        else if (name == "qr")
            p.alignment = Qt::AlignRight;
        else if (name == "qj" || name == "qd")
            p.alignment = Qt::AlignJustify;
        else if (name == "li")
            p.left = std::clamp(param, 0, kMaxTwips);
        else if (name == "ri")
            p.right = std::clamp(param, 0, kMaxTwips);
        else if (name == "fi")
            p.first = std::clamp(param, -kMaxTwips, kMaxTwips);
        else if (name == "sb")
            p.before = std::clamp(param, 0, kMaxTwips);
        else if (name == "sa")
            p.after = std::clamp(param, 0, kMaxTwips);
        else if (name == "v")
            c.hidden = on;
        else if (name == "intbl")
            p.nesting = std::max(p.nesting, 1);
        else if (name == "itap")
            p.nesting = std::clamp(param, 0, kMaxNesting);
        else if (name == "cell")
            endCell(1);
        else if (name == "row")
            endRow(1);
        else if (name == "nestcell")
            endCell(std::max(2, p.nesting));
        else if (name == "nestrow")
            endNestedRow(std::max(2, p.nesting));
        else if (name == "deff")
            m_defaultFont = param;
        else if (name == "ansicpg")
            m_codePage = param;
        else if (name == "ansi")
            m_codePage = 1252;
        else if (name == "mac")
            m_codePage = 10000;
        else if (name == "pc")
            m_codePage = 437;
        else if (name == "pca")
            m_codePage = 850;
        else if (name == "emdash")
            appendText(QString(QChar(0x2014)));
        else if (name == "endash")
            appendText(QString(QChar(0x2013)));
        else if (name == "lquote")
            appendText(QString(QChar(0x2018)));
        else if (name == "rquote")
            appendText(QString(QChar(0x2019)));
        else if (name == "ldblquote")
            appendText(QString(QChar(0x201C)));
        else if (name == "rdblquote")
            appendText(QString(QChar(0x201D)));
        else if (name == "bullet")
            appendText(QString(QChar(0x2022)));
        else if (name == "emspace" || name == "enspace" || name == "qmspace")
            appendText(QStringLiteral(" "));
    }

    void unicode(int value)
    {
        // Values above 32767 are written as negative numbers.
        const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
        appendText(QString(QChar(unit)));
        m_skip = state().unicodeSkip;
    }

    // The bytes being parsed, the read position, and the open groups, the innermost last.
    const QByteArray &m_in;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;

    // The document's code page: 1252 until \ansicpg, \mac, \pc or \pca names another.
    int m_codePage = 1252;
    int m_defaultFont = 0;
    // Font table entries by number, read by charFormat and codePage.
    std::map<int, Font> m_fonts;
    std::map<int, QStringDecoder> m_decoders;
    // The colour table in file order, so \cf2 takes the third entry; color() treats entry 0 as
    // automatic.
    QList<QColor> m_colors;
    QByteArray m_bytes; // undecoded text bytes
    int m_skip = 0;     // fallback characters of a \u still to skip

    // The font table entry being read: its number (-1 before any \f), its code page and its name.
    int m_fontNumber = -1;
    int m_fontCodePage = 0;
    QString m_fontName;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    // The run of body text not yet inserted, and the character state it will be inserted with.
    QString m_pending;
    CharState m_pendingChars;
    bool m_pageBreak = false;
    // A paragraph mark has ended the last paragraph, but no new block has been inserted yet.
    bool m_paragraphPending = false;

    // The tables the cursor is inside, the outermost first; entry level-1 is the table at that
    // nesting.
    std::vector<OpenTable> m_tables;
    QTextTable *m_tableAbove = nullptr; // the table just left, until the paragraph after it ends
    // The definition of outer table rows, and the one read inside \nesttableprops for nested rows.
    RowDefinition m_rowDefinition;
    RowDefinition m_nestedRowDefinition;

    // Page words indexed by PageWord; each stays unset until the file gives it.
    std::optional<int> m_documentPage[PageWords];
    std::optional<int> m_sectionPage[PageWords];
    bool m_pastFirstSection = false;
};

} // namespace

// Reads a whole RTF file; the bytes must stay unchanged for the length of the call.
core::Result<Document> readRtf(const QByteArray &rtf)
{
    return Reader(rtf).read();
}

} // namespace printing
