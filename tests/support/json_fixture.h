#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// JSON for record tests: an object from text, or from a file under
// tests/data/records/. Either aborts the test program when the JSON is bad.
namespace JsonFixture {
QJsonObject object(const QByteArray &text);
QJsonObject file(const QString &name);
} // namespace JsonFixture
