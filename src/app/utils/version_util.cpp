/*
 * Compares dotted version strings numerically, one part at a time.
 */
#include "version_util.h"

#include <QStringList>

namespace {

// Parsing stops at the first part that is not a number: "1.2.beta.4" gives [1, 2], and an empty
// string gives [].
QList<qulonglong> parts(const QString &version)
{
    QList<qulonglong> numbers;
    for (const QString &part : version.trimmed().split(u'.')) {
        bool ok = false;
        const qulonglong number = part.toULongLong(&ok);
        if (!ok)
            break;
        numbers.append(number);
    }
    return numbers;
}

} // namespace

int VersionUtil::compare(const QString &a, const QString &b)
{
    const QList<qulonglong> left = parts(a);
    const QList<qulonglong> right = parts(b);
    // Missing parts read as 0, so "1.2" equals "1.2.0", and "1.2.10" against "1.2.9" returns 1.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qulonglong l = left.value(i, 0);
        const qulonglong r = right.value(i, 0);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
