#pragma once
// Reads class data files into TClassData: the portrait index (index.txt: tab-separated,
// no header, the fields in TClassField order, missing trailing columns empty) and CSV
// or tab-separated files with a header row. Quoting follows RFC 4180 (a field that
// begins with a double quote runs to the closing one and may hold delimiters and line
// breaks; a doubled quote stands for one); cells are trimmed.
#include <QByteArray>
#include <QString>

#include "classdata/ClassData.h"

class TClassDataReader
{
public:
    TClassDataReader() = delete;

    // Reads AFileName. A ".csv" file has a header row and commas (semicolons when its
    // header holds more of them than commas); any other file is tab-separated, with a
    // header row when its first row names a name column and the photo file column,
    // else in the index's column order. Throws EKvError when the file cannot be read,
    // when a header row is malformed, lacks the first or last name or the photo file
    // column, or names one column twice. Malformed rows (unbalanced quotes, more
    // filled columns than the header or the index has, fewer than an index row's first
    // seven columns - Volume to Homeroom -, or in a file with a header too few to reach
    // its name, photo file and Homeroom columns) go to BadRows with their line; blank
    // rows are skipped.
    static TClassData ReadFile(const QString &AFileName);
    // The same on a file's bytes; ACsv reads them as a ".csv" file.
    static TClassData Read(const QByteArray &ABytes, bool ACsv);

    // UTF-8 (a BOM is dropped), UTF-16 with a BOM, UTF-16 without one when the zero
    // bytes of Latin text fill every other byte (AWithoutBom receives true), else - when
    // the bytes are not valid UTF-8 - Windows-1252. AEncoding receives "UTF-8",
    // "UTF-16" or "Windows-1252".
    static QString DecodeText(const QByteArray &ABytes, QString *AEncoding = nullptr, bool *AWithoutBom = nullptr);

    // The cells every index row needs: Volume to Homeroom.
    static constexpr int MinIndexCells = 7;
};
