#pragma once
// The engine reports failures as exceptions; the few places that talk to the user
// (file loader, tile preparation, UI actions) catch them and show a fixed message.
#include <QString>
#include <stdexcept>

class EKvError : public std::runtime_error
{
public:
    explicit EKvError(const QString &AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage)
    {
    }
    const QString &Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};

// A text that does not read as the number, Boolean, colour or name it should be.
class EKvConvertError : public EKvError
{
public:
    using EKvError::EKvError;
};
