#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Shows a mobile number in groups of three, four and four digits while it is
// typed ("138 1234 5678"), keeping the caret after the digit it followed.
namespace PhoneFormatter {

// The field's text and caret after an edit.
struct Edit
{
    Q_GADGET
    QML_VALUE_TYPE(phoneEdit)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int caret MEMBER caret)

public:
    QString text;
    int caret = 0;

    bool operator==(const Edit &) const = default;
};

// Longest text the field shows: eleven digits and two blanks.
inline constexpr int maxLength = 13;

// `text` is the field's content after an edit and `caret` the caret's position in it.
[[nodiscard]] Edit format(const QString &text, int caret);

} // namespace PhoneFormatter
