/*
 * Feeds arbitrary text to the layout text reader in one of four ways chosen by the first byte. A
 * value error counts as the reader's own refusal, while any other exception is a fault. A text
 * that reads without error is written in both line and comma form. Each written text must read
 * into a fresh view without error and write back identically.
 */
#include "LayoutTextFuzz.h"

#include "FuzzInput.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/LayoutText.h"
#include "global/Errors.h"

#include <new>

namespace {

// Count is used only as the modulus for the option byte; reading with it does nothing.
enum class TReadAs { Document, DocumentCommaText, LayerSet, Appearance, Count };

// Reads AText into a new page as AReadAs says; a value error (its message in AError) is
// the reader's own answer.
QString Read(TDocView &AView, TReadAs AReadAs, const QString &AText, QString &AError)
{
    // Cleared first, so a successful read after an earlier refused one reports no error.
    AError.clear();
    try {
        switch (AReadAs) {
        case TReadAs::Document: AView.LoadFromText(AText, false); break;
        case TReadAs::DocumentCommaText: AView.LoadFromText(AText, true); break;
        case TReadAs::LayerSet: AView.LayersAddFromText(AText, false); break;
        // The layer type comes from the text when the text names one, and otherwise stays
        // Rectangle. A layer of that type is added at a fixed place and size, and the text is
        // applied to it.
        case TReadAs::Appearance: {
            TStringList sl;
            sl.SetCommaText(AText);
            TLayerType type = TLayerType::Rectangle;
            TuLayoutText::LayerTypeOf(sl, type);
            AView.LayerAdd(type, 10, 10, 100, 50)->LoadFromText(AText, true, true);
            break;
        }
        case TReadAs::Count: break;
        }
    } catch (const EKvError &e) {
        // An empty message still marks the text as refused.
        AError = e.Message().isEmpty() ? QStringLiteral("value error") : e.Message();
    } catch (const std::bad_alloc &) {
        // Running out of memory is reported as a fault, not as a refusal.
        return QStringLiteral("out of memory");
    } catch (...) {
        return QStringLiteral("an error other than a value error escaped the reader");
    }
    return QString();
}

} // namespace

QString KvFuzzLayoutText(const uint8_t *AData, size_t ASize, bool *AFailed)
{
    TKvFuzzInput in(AData, ASize);
    // The option byte wraps modulo 4; for example, 6 reads the text as a layer set.
    const auto readAs = TReadAs(in.Byte() % quint8(TReadAs::Count));
    const QString text = in.Text();

    TDocView view;
    QString error;
    if (const QString fault = Read(view, readAs, text, error); !fault.isEmpty())
        return fault;
    if (AFailed)
        *AFailed = !error.isEmpty();
    // A refused text ends the check without a fault.
    if (!error.isEmpty())
        return QString();

    // What was read is written, and that text reads back to itself, in both forms.
    for (const bool commaText : {false, true}) {
        const QString written = view.SaveToText(false, commaText);
        TDocView again;
        const QString fault = Read(again, commaText ? TReadAs::DocumentCommaText : TReadAs::Document, written, error);
        if (!fault.isEmpty())
            return QStringLiteral("reading the written text: ") + fault;
        if (!error.isEmpty())
            return QStringLiteral("the written text does not read back: ") + error;
        // The re-read view is written in the same form and must match the text it was read from.
        if (again.SaveToText(false, commaText) != written)
            return QStringLiteral("the written text reads back to another document");
    }
    return QString();
}
