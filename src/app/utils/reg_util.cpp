#include "app/utils/reg_util.h"

#include "app/utils/num_util.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool RegUtil::isPhone(const QString &text)
{
    // Anchored for the whole text: a "$" would also accept a trailing newline.
    static const QRegularExpression mobile(QRegularExpression::anchoredPattern(
        u"((13[0-9])|(14[0-9])|(15[0-9])|(16[0-9])|(17[0-9])|(18[0-9])|(19[0-9]))[0-9]{8}"_s));
    return mobile.match(NumDisplayUtil::getPhoneNum(text)).hasMatch();
}
