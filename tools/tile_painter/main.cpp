// Paints the tiles of the stand-in's invented neighbourhood from a scene file
// (see scene.h; tools/standin writes it from its sample data).
//
//   tile_painter --scene FILE [--threads N]
//       Serves: reads one tile a line on standard input, "z/x/y", and answers
//       each, in the order the paintings finish, with a line "z/x/y N" and
//       then the N bytes of its PNG (N = 0: nothing is painted there, or the
//       line was no tile). Ends at the end of its input, once every answer is out.
//   tile_painter --scene FILE --tile z/x/y --out FILE
//       Paints one tile into a file; exits with 2 when nothing is painted there.
#include "tile_painter.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThreadPool>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

using namespace Qt::StringLiterals;

namespace {

std::optional<TileId> parseTile(const QString &text)
{
    static const QRegularExpression pattern(u"^(\\d{1,2})/(\\d{1,7})/(\\d{1,7})$"_s);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return TileId{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

int serve(const TilePainter &painter, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::mutex output;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString request = QString::fromStdString(line).trimmed();
        if (request.isEmpty())
            continue;
        pool.start([&painter, &output, request] {
            const std::optional<TileId> tile = parseTile(request);
            const QByteArray png = tile ? painter.png(*tile) : QByteArray();
            // The answer names the request as it came, so that it cannot carry a line break.
            const QByteArray head =
                (tile ? request.toLatin1() : "-"_ba) + ' ' + QByteArray::number(png.size()) + '\n';
            const std::lock_guard lock(output);
            std::fwrite(head.constData(), 1, head.size(), stdout);
            std::fwrite(png.constData(), 1, png.size(), stdout);
            std::fflush(stdout);
        });
    }
    pool.waitForDone();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Paints the tiles of a scene file"_s);
    parser.addHelpOption();
    parser.addOption({u"scene"_s, u"The scene file."_s, u"file"_s});
    parser.addOption({u"threads"_s, u"Tiles painted at once (serving)."_s, u"n"_s, u"2"_s});
    parser.addOption({u"tile"_s, u"Paint one tile, z/x/y."_s, u"tile"_s});
    parser.addOption({u"out"_s, u"Where the one tile goes."_s, u"file"_s});
    parser.process(app);

    QFile file(parser.value(u"scene"_s));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tile_painter: cannot read the scene %s\n", qPrintable(file.fileName()));
        return 1;
    }
    QString error;
    std::optional<Scene> scene = Scene::fromJson(file.readAll(), &error);
    if (!scene) {
        std::fprintf(stderr, "tile_painter: %s: %s\n", qPrintable(file.fileName()), qPrintable(error));
        return 1;
    }
    const TilePainter painter(std::move(*scene));

    if (!parser.isSet(u"tile"_s))
        return serve(painter, qBound(1, parser.value(u"threads"_s).toInt(), 16));

    const std::optional<TileId> tile = parseTile(parser.value(u"tile"_s));
    if (!tile || !parser.isSet(u"out"_s)) {
        std::fprintf(stderr, "tile_painter: --tile z/x/y needs --out FILE\n");
        return 1;
    }
    const QByteArray png = painter.png(*tile);
    if (png.isEmpty())
        return 2;
    QSaveFile out(parser.value(u"out"_s));
    if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit()) {
        std::fprintf(stderr, "tile_painter: cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    return 0;
}
