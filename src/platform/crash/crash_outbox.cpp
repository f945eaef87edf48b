/*
 * Turns a crash file in the crash handler's format into an event object to send. read parses the
 * header and event lines, turns each later line into a frame via frame, and attaches the frames to
 * the first exception value. trimmed then shortens messages and module paths, and summary gives a
 * one-line description.
 */
#include "platform/crash/crash_outbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstdlib>

#include <cxxabi.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<QJsonObject> objectOf(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // Invalid JSON, or JSON that is not an object, yields nullopt.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString demangled(const QString &symbol)
{
    int status = -1;
    // A symbol that is not a mangled C++ name fails to demangle and comes back unchanged.
    char *name = abi::__cxa_demangle(symbol.toUtf8().constData(), nullptr, nullptr, &status);
    const QString text = status == 0 && name ? QString::fromUtf8(name) : symbol;
    std::free(name);
    return text;
}

} // namespace

QJsonObject CrashOutbox::frame(const QByteArray &line)
{
    // module(symbol+offset) [address], any part but the address may be missing.
    static const QRegularExpression pattern(uR"(^([^(\[]*)(?:\(([^()]*)\))?\s*\[(0x[0-9a-fA-F]+)\]\s*$)"_s);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return {};
    QJsonObject frame{{u"instruction_addr"_s, match.captured(3)}};
    const QString module = match.captured(1).trimmed();
    if (!module.isEmpty())
        frame.insert(u"package"_s, module);
    // Only the text before the first '+' is kept. "(+0x1a)" leaves it empty, so neither symbol nor
    // function is set.
    const QString symbol = match.captured(2).section(u'+', 0, 0);
    if (!symbol.isEmpty()) {
        frame.insert(u"symbol"_s, symbol);
        frame.insert(u"function"_s, demangled(symbol));
    }
    return frame;
}

std::optional<CrashOutbox::Event> CrashOutbox::read(const QByteArray &file)
{
    const QList<QByteArray> lines = file.split('\n');
    // The first line is the envelope header, the second the item header and the third the event. A
    // file with fewer lines holds no event.
    if (lines.size() < 3)
        return std::nullopt;
    const std::optional<QJsonObject> header = objectOf(lines.at(0));
    std::optional<QJsonObject> event = objectOf(lines.at(2));
    const QJsonValue id = header ? header->value(u"event_id"_s) : QJsonValue();
    // Without an event object, and without a non-empty string event_id in the header, the file
    // yields nullopt.
    if (!event || !id.isString() || id.toString().isEmpty())
        return std::nullopt;

    QJsonArray frames;
    // Lines are walked from the end, so the crashing frame, written first, ends up last in the
    // array. Non-frame lines, such as the empty one after the final newline, are skipped.
    for (qsizetype i = lines.size() - 1; i >= 3; --i) {
        const QJsonObject parsed = frame(lines.at(i));
        if (!parsed.isEmpty())
            frames.append(parsed);
    }
    if (!frames.isEmpty()) {
        QJsonObject exception = event->value(u"exception"_s).toObject();
        QJsonArray values = exception.value(u"values"_s).toArray();
        QJsonObject first = values.isEmpty() ? QJsonObject() : values.first().toObject();
        first.insert(u"stacktrace"_s, QJsonObject{{u"frames"_s, frames}});
        // When the event has no exception values, one is created to carry the stacktrace.
        if (values.isEmpty())
            values.append(first);
        else
            values.replace(0, first);
        exception.insert(u"values"_s, values);
        event->insert(u"exception"_s, exception);
    }
    // The header's id is copied into the event so both carry the same event_id.
    event->insert(u"event_id"_s, id);
    return Event{id.toString(), *event};
}

QJsonObject CrashOutbox::trimmed(QJsonObject event)
{
    QJsonObject exception = event.value(u"exception"_s).toObject();
    QJsonArray values = exception.value(u"values"_s).toArray();
    if (values.isEmpty())
        return event;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QJsonObject value = values.at(i).toObject();
        const QString text = value.value(u"value"_s).toString();
        // Only the first line of each value is kept, so "bad\ndetail" becomes "bad".
        if (const qsizetype end = text.indexOf(u'\n'); end >= 0)
            value.insert(u"value"_s, text.left(end));
        QJsonObject stacktrace = value.value(u"stacktrace"_s).toObject();
        QJsonArray frames = stacktrace.value(u"frames"_s).toArray();
        for (qsizetype f = 0; f < frames.size(); ++f) {
            QJsonObject frame = frames.at(f).toObject();
            const QString module = frame.value(u"package"_s).toString();
            if (!module.isEmpty())
                frame.insert(u"package"_s, module.section(u'/', -1));
            frames.replace(f, frame);
        }
        // An empty frames array is not written back, so a value without a stacktrace does not gain
        // an empty one.
        if (!frames.isEmpty()) {
            stacktrace.insert(u"frames"_s, frames);
            value.insert(u"stacktrace"_s, stacktrace);
        }
        values.replace(i, value);
    }
    exception.insert(u"values"_s, values);
    event.insert(u"exception"_s, exception);
    return event;
}

QString CrashOutbox::summary(const QJsonObject &event)
{
    // A formatted message, when present, is the whole summary.
    const QString message = event.value(u"message"_s).toObject().value(u"formatted"_s).toString();
    if (!message.isEmpty())
        return message;
    const QJsonObject exception =
        event.value(u"exception"_s).toObject().value(u"values"_s).toArray().first().toObject();
    const QJsonArray frames = exception.value(u"stacktrace"_s).toObject().value(u"frames"_s).toArray();
    // The crashing frame is the last, because read reversed the order. Example: "SIGSEGV:
    // Segmentation fault at Foo::bar()". With no frames, `where` trims to empty and the text ends
    // in " at ".
    const QJsonObject top = frames.isEmpty() ? QJsonObject() : frames.last().toObject();
    QString where = top.value(u"function"_s).toString();
    // A frame without a function name is named by its module and address instead.
    if (where.isEmpty())
        where = top.value(u"package"_s).toString() + u' ' + top.value(u"instruction_addr"_s).toString();
    return exception.value(u"type"_s).toString() + u": "_s + exception.value(u"value"_s).toString() +
           u" at "_s + where.trimmed();
}
