/*
 * Turns fixture text, or a fixture file under DATA_DIR/records, into a JSON object, and ends the
 * test program through qFatal when either cannot.
 */
#include "support/json_fixture.h"

#include <QFile>
#include <QJsonDocument>

namespace JsonFixture {

QJsonObject object(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Fails both for text that does not parse and for valid JSON whose top level is an array.
    if (!doc.isObject())
        qFatal("bad JSON in test: %s", qPrintable(error.errorString()));
    return doc.object();
}

QJsonObject file(const QString &name)
{
    QFile input(QStringLiteral(DATA_DIR "/records/") + name);
    if (!input.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return object(input.readAll());
}

} // namespace JsonFixture
