#pragma once
// The engine reports failures as exceptions; the few places that talk to the user
// (file loader, tile preparation, UI actions) catch them and show a fixed message.
#include <QString>
#include <new>
#include <stdexcept>

class EKvError : public std::runtime_error
{
public:
    explicit EKvError(const QString &AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage)
    {
    }
    const QString &Message() const noexcept { return FMessage; }

    // The reason of the exception being handled, as one line; only inside a catch.
    static QString CurrentReason()
    {
        QString reason;
        try {
            throw;
        } catch (const EKvError &e) {
            reason = e.Message();
        } catch (const std::bad_alloc &) {
            reason = QStringLiteral("out of memory");
        } catch (const std::exception &e) {
            reason = QString::fromLocal8Bit(e.what());
        } catch (...) {
            reason = QStringLiteral("unknown error");
        }
        return reason.simplified();
    }

private:
    QString FMessage;
};

// A text that does not read as the number, Boolean, colour or name it should be.
class EKvConvertError : public EKvError
{
public:
    using EKvError::EKvError;
};
