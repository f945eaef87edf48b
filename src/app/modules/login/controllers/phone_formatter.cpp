#include "phone_formatter.h"

#include "app/utils/num_util.h"

namespace {
// The blanks are removed by the same rule as for the number sent to the server.
QString withoutBlanks(const QString &text)
{
    return NumDisplayUtil::getPhoneNum(text);
}
} // namespace

namespace PhoneFormatter {

Edit format(const QString &text, int caret)
{
    const int n = int(withoutBlanks(text.left(qBound(0, caret, int(text.size())))).size());
    int newCaret = 13;
    if (n <= 3)
        newCaret = n;
    else if (n <= 7)
        newCaret = n + 1;
    else if (n <= 11)
        newCaret = n + 2;

    const QString digits = withoutBlanks(text).left(11);
    QString shown;
    shown.reserve(maxLength);
    for (int i = 0; i < digits.size(); ++i) {
        if ((i == 3 || i == 7) && !digits.at(i).isSpace())
            shown.append(u' ');
        shown.append(digits.at(i));
    }
    return {shown, qMin(newCaret, int(shown.size()))};
}

} // namespace PhoneFormatter
