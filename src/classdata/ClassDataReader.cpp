/*
 * Turns a class data file's bytes into TClassData. DecodeText picks the text encoding,
 * CsvDelimiter chooses comma or semicolon for CSV, and TRecordScanner cuts the text into rows of
 * trimmed cells, keeping quoted delimiters and line breaks inside their cell. Read treats the
 * first non-blank row as a header (always for CSV, for tab-separated text only when
 * LooksLikeHeader accepts it) and maps its columns through THeader to fields or extra columns;
 * without a header, cells go to fields by position in index order. Rows that are malformed, too
 * long or too short go to BadRows instead of Persons. ReadFile adds the file I/O and prefixes
 * every error with the file name.
 */
#include "classdata/ClassDataReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

#include "global/Errors.h"

namespace {

// One row as read: its cells, or why it could not be read.
struct TRecord
{
    // The 1-based line where the row starts, taken from the scanner's FLine before any cell is
    // read.
    int Line = 0;
    QStringList Cells;
    // Non-empty marks a malformed row; Resume has then cleared Cells.
    QString Error;

    // Also true for a row with no cells, and for a line of delimiters only: ",," gives three empty
    // cells and counts as blank.
    bool IsBlank() const
    {
        for (const QString &cell : Cells)
            if (!cell.isEmpty())
                return false;
        return true;
    }
};

// Keeps its position and current line between calls to Next, so rows come out in text order. It
// holds only a reference to the text, so the string must outlive the scanner.
class TRecordScanner
{
public:
    TRecordScanner(const QString &AText, QChar ADelimiter) : FText(AText), FDelimiter(ADelimiter) {}

    // The next row; false at the end of the text.
    bool Next(TRecord &ARecord)
    {
        const qsizetype n = FText.size();
        // A call that starts on a line break returns one empty cell and moves past the break, so
        // an empty line becomes a blank row. Every call that returns true consumes at least one
        // character.
        if (FPos >= n)
            return false;
        ARecord = TRecord();
        ARecord.Line = FLine;
        // Kept so that Resume can rewind to the row's first character.
        const qsizetype start = FPos;
        QString cell;
        for (;;) {
            cell.clear();
            // Only a quote as a cell's very first character opens quoting. A cell with a blank
            // before its quote, such as ` "a"`, is read unquoted, and its quotes stay in the text.
            if (FText.at(FPos) == QLatin1Char('"')) {
                if (!ReadQuoted(cell)) {
                    Resume(ARecord, start, QStringLiteral("unbalanced quotes"));
                    return true;
                }
                // Blanks may follow the closing quote; anything else is not RFC 4180.
                while (FPos < n && FText.at(FPos) != FDelimiter &&
                       (FText.at(FPos) == QLatin1Char(' ') || FText.at(FPos) == QLatin1Char('\t')))
                    ++FPos;
                // For example, `"a"x,b` fails here, while `"a"  ,b` passes because the blanks were
                // skipped above.
                if (FPos < n && FText.at(FPos) != FDelimiter && !IsBreak(FText.at(FPos))) {
                    Resume(ARecord, start, QStringLiteral("unbalanced quotes (text after a closing quote)"));
                    return true;
                }
            } else {
                const qsizetype from = FPos;
                while (FPos < n && FText.at(FPos) != FDelimiter && !IsBreak(FText.at(FPos)))
                    ++FPos;
                cell = FText.mid(from, FPos - from);
            }
            // Trimming also drops blanks that were inside the quotes at the cell's edges.
            ARecord.Cells.append(cell.trimmed());
            if (FPos >= n)
                return true;
            if (FText.at(FPos) == FDelimiter) {
                ++FPos;
                // A delimiter as the text's last character still opens a cell, so "a,b," gives
                // three cells, the last one empty. Without this, the loop would call FText.at past
                // the end.
                if (FPos >= n) {
                    ARecord.Cells.append(QString());
                    return true;
                }
                continue;
            }
            // Only a line break can be here: both branches above stop only at a delimiter, a break
            // or the end.
            SkipBreak();
            return true;
        }
    }

private:
    static bool IsBreak(QChar C) { return C == QLatin1Char('\r') || C == QLatin1Char('\n'); }

    // At a line break: past it (CR LF counts once).
    void SkipBreak()
    {
        // A lone CR or a lone LF also ends a line.
        if (FText.at(FPos) == QLatin1Char('\r') && FPos + 1 < FText.size() && FText.at(FPos + 1) == QLatin1Char('\n'))
            ++FPos;
        ++FPos;
        ++FLine;
    }

    // From the opening quote to past the closing one; false when it never closes.
    bool ReadQuoted(QString &ACell)
    {
        const qsizetype n = FText.size();
        ++FPos;
        while (FPos < n) {
            const QChar c = FText.at(FPos);
            if (c == QLatin1Char('"')) {
                // A doubled quote adds one quote, so `"say ""hi"""` reads as say "hi".
                if (FPos + 1 < n && FText.at(FPos + 1) == QLatin1Char('"')) {
                    ACell.append(c);
                    FPos += 2;
                    continue;
                }
                ++FPos;
                return true;
            }
            // A break inside quotes is stored as a single LF and still advances FLine, so later
            // rows keep their true line numbers.
            if (IsBreak(c)) {
                ACell.append(QLatin1Char('\n'));
                SkipBreak();
                continue;
            }
            ACell.append(c);
            ++FPos;
        }
        // The text ended inside the quotes. FPos and FLine have moved past every line the cell
        // swallowed, and Resume undoes that.
        return false;
    }

    // A malformed row ends with its first line: reading goes on with the next one, so
    // a stray quote costs one row and not the rest of the file.
    void Resume(TRecord &ARecord, qsizetype AStart, const QString &AError)
    {
        ARecord.Cells.clear();
        ARecord.Error = AError;
        FPos = AStart;
        FLine = ARecord.Line;
        while (FPos < FText.size() && !IsBreak(FText.at(FPos)))
            ++FPos;
        if (FPos < FText.size())
            SkipBreak();
    }

    // A reference; the scanned string is not copied.
    const QString &FText;
    const QChar FDelimiter;
    // Index into FText of the next character to read.
    qsizetype FPos = 0;
    // The 1-based line that FPos is on.
    int FLine = 1;
};

// Windows-1252 code points of the bytes 0x80 to 0x9F; the five it leaves undefined map
// to the same code, as Windows does.
constexpr char16_t CCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Maps each byte to one UTF-16 unit: 0x80 to 0x9F through the table, every other byte to the code
// point of the same value. The text therefore has exactly as many characters as there are bytes.
QString FromWindows1252(const QByteArray &ABytes)
{
    // Leaving the characters uninitialised is fine here, because the loop writes every position
    // exactly once.
    QString text(ABytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : ABytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b < 0xA0 ? QChar(CCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// Each quote flips the quoted state, so a doubled quote leaves the state unchanged. For example,
// in `a;"b;c";d` the count of ';' is 2.
int CountOutsideQuotes(const QString &ALine, QChar AChar)
{
    int count = 0;
    bool quoted = false;
    for (const QChar c : ALine) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == AChar && !quoted)
            ++count;
    }
    return count;
}

// Only the first non-empty line is examined, after skipping leading breaks. The semicolon wins
// only with strictly more occurrences, so a tie, or a line holding neither character, gives a
// comma.
QChar CsvDelimiter(const QString &AText)
{
    qsizetype end = 0;
    while (end < AText.size() && (AText.at(end) == QLatin1Char('\r') || AText.at(end) == QLatin1Char('\n')))
        ++end;
    const qsizetype lineStart = end;
    while (end < AText.size() && AText.at(end) != QLatin1Char('\r') && AText.at(end) != QLatin1Char('\n'))
        ++end;
    const QString header = AText.mid(lineStart, end - lineStart);
    return CountOutsideQuotes(header, QLatin1Char(';')) > CountOutsideQuotes(header, QLatin1Char(','))
               ? QLatin1Char(';')
               : QLatin1Char(',');
}

// Where each column of a header row goes: a field (0 .. ClassFieldCount - 1) or an
// extra column (ClassFieldCount + k).
struct THeader
{
    // One entry per header column, in column order.
    QList<int> Target;
    // Display names of the extra columns, indexed by Target minus ClassFieldCount.
    QStringList Extra;
};

// A header row: at least two cells that name fields, one of them a name.
bool LooksLikeHeader(const QStringList &ACells)
{
    int fields = 0;
    bool name = false;
    for (const QString &cell : ACells) {
        TClassField field;
        if (TClassData::FieldOfHeader(cell, field)) {
            ++fields;
            name = name || field == TClassField::FirstName || field == TClassField::LastName;
        }
    }
    // Cells "Last Name", "Grade" and "x" give two fields including a name, so the result is true.
    // "Grade" and "Teacher" give false, because neither is a name.
    return fields >= 2 && name;
}

THeader ReadHeader(const TRecord &ARecord)
{
    // A scan error in the header is fatal rather than a bad row, since no column could be placed
    // without the header.
    if (!ARecord.Error.isEmpty())
        throw EKvError(QStringLiteral("line %1: the header row: %2").arg(ARecord.Line).arg(ARecord.Error));
    THeader header;
    QList<int> fieldColumn(ClassFieldCount, -1);
    QStringList seenExtra;
    for (int i = 0; i < ARecord.Cells.size(); ++i) {
        const QString &cell = ARecord.Cells.at(i);
        TClassField field;
        if (TClassData::FieldOfHeader(cell, field)) {
            // Records the column that took each field. Differently spelled headers for the same
            // field, such as "FirstName" and "first_name", throw with both 1-based column numbers.
            int &column = fieldColumn[int(field)];
            if (column >= 0)
                throw EKvError(QStringLiteral("line %1: columns %2 and %3 both name %4")
                                   .arg(ARecord.Line)
                                   .arg(column + 1)
                                   .arg(i + 1)
                                   .arg(TClassData::FieldName(field)));
            column = i;
            header.Target.append(int(field));
            continue;
        }
        // An empty header cell is named from its 1-based position; the fourth column becomes
        // "Column4".
        const QString name = cell.isEmpty() ? QStringLiteral("Column%1").arg(i + 1) : cell;
        // Extra names are compared case-folded, so "Notes" and "NOTES" collide, as does a header
        // literally named "Column4" with a generated one.
        const int earlier = seenExtra.indexOf(name.toCaseFolded());
        if (earlier >= 0)
            throw EKvError(QStringLiteral("line %1: two columns are named \"%2\"").arg(ARecord.Line).arg(name));
        seenExtra.append(name.toCaseFolded());
        header.Target.append(ClassFieldCount + int(header.Extra.size()));
        header.Extra.append(name);
    }
    // One name column is enough; only a header with neither a first nor a last name column is
    // refused.
    if (fieldColumn[int(TClassField::FirstName)] < 0 && fieldColumn[int(TClassField::LastName)] < 0)
        throw EKvError(QStringLiteral("line %1: the header row names no First Name or Last Name column").arg(ARecord.Line));
    if (fieldColumn[int(TClassField::ImageFileName)] < 0)
        throw EKvError(
            QStringLiteral("line %1: the header row names no photo file column (Image File Name)").arg(ARecord.Line));
    return header;
}

// UTF-16 written without a byte-order mark: Latin text, tabs, digits and file names
// leave a zero in every other byte, which text in an 8-bit encoding never holds. -1
// little-endian, 1 big-endian, 0 neither (judged on the first 4 KB).
int Utf16ByteOrder(const QByteArray &ABytes)
{
    const qsizetype pairs = std::min<qsizetype>(ABytes.size(), 4096) / 2;
    if (pairs < 2)
        return 0;
    qsizetype zeroFirst = 0, zeroSecond = 0;
    // For example, with 100 pairs, 30 of them with a zero second byte and 4 with a zero first
    // byte: 30*4 = 120 >= 100 and 4*20 = 80 <= 100, which gives -1. An odd final byte is ignored,
    // and under 4 bytes never counts as UTF-16.
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += ABytes.at(2 * i) == 0 ? 1 : 0;
        zeroSecond += ABytes.at(2 * i + 1) == 0 ? 1 : 0;
    }
    // A quarter of the characters Latin, and nearly no zero in the other byte.
    if (zeroSecond * 4 >= pairs && zeroFirst * 20 <= pairs)
        return -1;
    // The mirror test for big-endian, where the zero is the first byte of each pair.
    if (zeroFirst * 4 >= pairs && zeroSecond * 20 <= pairs)
        return 1;
    return 0;
}

// The cell count most rows have; the larger one on a tie.
int CommonestCells(const QList<TClassPerson> &APersons)
{
    // Counts how many persons have each cell count. An empty list gives 0.
    QHash<int, int> counts;
    int best = 0, bestCount = 0;
    for (const TClassPerson &person : APersons) {
        const int n = ++counts[person.Cells];
        // For persons with counts 7, 7, 7, 13, 13, 13, the third 13 ties 7 at 3 occurrences and
        // wins because it is larger, so the result is 13.
        if (n > bestCount || (n == bestCount && person.Cells > best)) {
            best = person.Cells;
            bestCount = n;
        }
    }
    return best;
}

} // namespace

QString TClassDataReader::DecodeText(const QByteArray &ABytes, QString *AEncoding, bool *AWithoutBom)
{
    // Records the encoding name, skips ASkip byte-order-mark bytes, and decodes the rest in one
    // stateless pass.
    auto decode = [&ABytes, AEncoding](QStringConverter::Encoding AEnc, qsizetype ASkip, const char *AName) {
        if (AEncoding)
            *AEncoding = QString::fromLatin1(AName);
        QStringDecoder decoder(AEnc, QStringConverter::Flag::Stateless);
        return QString(decoder(QByteArrayView(ABytes).sliced(ASkip)));
    };
    if (AWithoutBom)
        *AWithoutBom = false;
    // The byte-order marks are checked first, so a mark always overrides the zero-byte test.
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringConverter::Utf8, 3, "UTF-8");
    if (ABytes.startsWith("\xFF\xFE"))
        return decode(QStringConverter::Utf16LE, 2, "UTF-16");
    if (ABytes.startsWith("\xFE\xFF"))
        return decode(QStringConverter::Utf16BE, 2, "UTF-16");
    // This must run before the UTF-8 attempt, because zero bytes are valid UTF-8, so UTF-16 Latin
    // text would otherwise pass as UTF-8.
    const int order = Utf16ByteOrder(ABytes);
    if (order != 0) {
        if (AWithoutBom)
            *AWithoutBom = true;
        return decode(order < 0 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, 0, "UTF-16");
    }
    // Pure ASCII is valid UTF-8 and is reported as UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(ABytes);
    if (!utf8.hasError()) {
        if (AEncoding)
            *AEncoding = QStringLiteral("UTF-8");
        return text;
    }
    // Windows-1252 decodes any byte sequence, so this last fallback cannot fail.
    if (AEncoding)
        *AEncoding = QStringLiteral("Windows-1252");
    return FromWindows1252(ABytes);
}

TClassData TClassDataReader::Read(const QByteArray &ABytes, bool ACsv)
{
    TClassData data;
    const QString text = DecodeText(ABytes, &data.Encoding, &data.Utf16WithoutBom);
    // Text that is not CSV always uses tabs, whether or not it has a header.
    TRecordScanner scanner(text, ACsv ? CsvDelimiter(text) : QLatin1Char('\t'));
    TRecord record;
    // Set by the first non-blank row; that row alone decides between a header and the index
    // layout.
    bool any = false;
    THeader header;
    // An index row may fill all fields; with a header, this becomes the header's width.
    int columns = ClassFieldCount;
    // The cells a row must reach: an index's first seven; a header's name, photo file
    // and Homeroom columns. A row cut before them would land on the wrong page.
    int needed = MinIndexCells;
    while (scanner.Next(record)) {
        // Blank rows are skipped before the header decision, so leading blank lines are never
        // taken as the header. Rows with scan errors are not skipped.
        if (record.Error.isEmpty() && record.IsBlank())
            continue;
        if (!any) {
            any = true;
            // In CSV the first row is a header even when LooksLikeHeader would refuse it, so
            // ReadHeader throws for a missing name or photo column. In tab-separated text, a first
            // row with a scan error is read as index data and goes to BadRows.
            if (ACsv || (record.Error.isEmpty() && LooksLikeHeader(record.Cells))) {
                header = ReadHeader(record);
                data.Format = ACsv ? TClassDataFormat::Csv : TClassDataFormat::Tsv;
                data.ExtraColumns = header.Extra;
                columns = int(header.Target.size());
                // needed becomes one past the rightmost name, photo or Homeroom column. For "Image
                // File Name, Grade, Last Name, Notes" it is 3.
                needed = 0;
                for (int i = 0; i < columns; ++i)
                    if (const int t = header.Target.at(i);
                        t == int(TClassField::FirstName) || t == int(TClassField::LastName) ||
                        t == int(TClassField::ImageFileName) || t == int(TClassField::Homeroom))
                        needed = i + 1;
                // The header row itself never becomes a person.
                continue;
            }
            data.Format = TClassDataFormat::Index;
        }
        if (!record.Error.isEmpty()) {
            data.BadRows.append({record.Line, record.Error});
            continue;
        }
        // Empty cells past the last column (a trailing delimiter) do not count.
        int used = int(record.Cells.size());
        // Only empty cells beyond the known columns are dropped. In an index of 13 columns, a row
        // of 15 cells whose last two are empty counts as 13 and is accepted; text in the 14th
        // makes it a bad row.
        while (used > columns && record.Cells.at(used - 1).isEmpty())
            --used;
        if (used > columns) {
            data.BadRows.append({record.Line, data.Format == TClassDataFormat::Index
                                                  ? QStringLiteral("%1 columns, the index has %2").arg(used).arg(columns)
                                                  : QStringLiteral("%1 columns, the header has %2").arg(used).arg(columns)});
            continue;
        }
        if (used < needed) {
            data.BadRows.append(
                {record.Line, data.Format == TClassDataFormat::Index
                                  ? QStringLiteral("only %1 cells, an index row needs %2 (Volume to Homeroom)")
                                        .arg(used)
                                        .arg(needed)
                                  : QStringLiteral("only %1 cells, the header's name, photo and homeroom columns need %2")
                                        .arg(used)
                                        .arg(needed)});
            continue;
        }
        TClassPerson person;
        person.Line = record.Line;
        person.Cells = used;
        // Every extra column gets a slot, even on a short row; in index format the list is empty.
        person.Extra = QStringList(data.ExtraColumns.size(), QString());
        for (int i = 0; i < used; ++i) {
            // Index cell i goes to field i in TClassField order. Fields past used stay empty
            // strings.
            const int target = data.Format == TClassDataFormat::Index ? i : header.Target.at(i);
            if (target < ClassFieldCount)
                person.Fields[size_t(target)] = record.Cells.at(i);
            else
                person.Extra[target - ClassFieldCount] = record.Cells.at(i);
        }
        data.Persons.append(person);
    }
    // A CSV holding only blank lines throws. An empty tab-separated file gives no persons and
    // keeps the default Index format.
    if (ACsv && !any)
        throw EKvError(QStringLiteral("no header row"));
    // With a header, this is the header's width; for an index, it is the commonest cell count
    // among accepted persons only.
    data.TypicalCells = data.Format == TClassDataFormat::Index ? CommonestCells(data.Persons) : columns;
    return data;
}

TClassData TClassDataReader::ReadFile(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("cannot read \"%1\": %2").arg(AFileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll can stop early on a read error, so the error state is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        throw EKvError(QStringLiteral("cannot read \"%1\": %2").arg(AFileName, file.errorString()));
    try {
        // The suffix is compared without case, so "class.CSV" is CSV; every other suffix, ".tsv"
        // and ".txt" included, is read as tab-separated.
        TClassData data = Read(bytes, QFileInfo(AFileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0);
        data.FileName = AFileName;
        return data;
    } catch (const EKvError &e) {
        throw EKvError(QStringLiteral("%1: %2").arg(AFileName, e.Message()));
    }
}
