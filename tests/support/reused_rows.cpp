/*
 * Checks that a list that reuses its delegates draws a recycled row the same as a freshly built
 * one. note() records the indexes each delegate item shows. take() keeps the index, picture, texts
 * and masked bands of each whole row and checks that some item changed rows. drawnAsFresh() turns
 * reuse off, rebuilds every row, scrolls the first row back to the same scene y and compares each
 * new row with what was taken.
 */
#include "support/reused_rows.h"

#include "support/scene_find.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rounds outward: a row at y 10.5 with height 20 gives y 10 and height 21.
QRect sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// The image is taken by value, and the same bands are painted black in both pictures.
QImage without(QImage image, const QList<QRect> &bands)
{
    QPainter painter(&image);
    for (const QRect &band : bands)
        painter.fillRect(band, Qt::black);
    return image;
}

// The largest difference of one channel between two colours.
int difference(QRgb a, QRgb b)
{
    // Red values of 100 and 130, with the other channels equal, give 30.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Whether pixel (x, y) of `image` lies on an edge: a neighbour of another shade.
bool onEdge(const QImage &image, int x, int y)
{
    const QRgb here = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            // Neighbours outside the image are skipped, and a difference above 24 counts as
            // another shade.
            if (nx >= 0 && ny >= 0 && nx < image.width() && ny < image.height() &&
                difference(image.pixel(nx, ny), here) > 24)
                return true;
        }
    }
    return false;
}

// Two pictures of one row; see the class comment.
bool drawnAlike(const QImage &drawn, const QImage &fresh)
{
    // The software renderer must match exactly, while other backends go through the tolerances
    // below.
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software)
        return drawn == fresh;
    if (drawn.size() != fresh.size())
        return false;
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = fresh.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int d = difference(a.pixel(x, y), b.pixel(x, y));
            // A difference of up to 2 passes anywhere, up to 51 passes only on an edge of either
            // picture, and anything above 51 fails; a difference of 30 in a flat area fails.
            if (d > 2 && (d > 51 || !(onEdge(a, x, y) || onEdge(b, x, y))))
                return false;
        }
    }
    return true;
}

} // namespace

ReusedRows::ReusedRows(QQuickItem *list, QString prefix, QStringList changing)
    : m_list(list), m_prefix(std::move(prefix)), m_changing(std::move(changing))
{}

QList<QQuickItem *> ReusedRows::wholeRows() const
{
    QList<QQuickItem *> rows;
    // Without a list or a contentItem, the result is empty.
    auto *content = m_list ? m_list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return rows;
    const QRectF shown = m_list->mapRectToScene(QRectF(0, 0, m_list->width(), m_list->height()));
    for (QQuickItem *row : content->childItems()) {
        // A row in the pool is hidden.
        if (row->isVisible() && row->height() > 0 && row->objectName().startsWith(m_prefix) &&
            shown.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height()))))
            rows.append(row);
    }
    // Sorts rows top to bottom, because drawnAsFresh() pairs taken and fresh rows by this
    // position.
    std::sort(rows.begin(), rows.end(),
              [](const QQuickItem *a, const QQuickItem *b) { return a->y() < b->y(); });
    return rows;
}

void ReusedRows::note()
{
    auto *content = m_list ? m_list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return;
    for (QQuickItem *row : content->childItems()) {
        if (row->isVisible() && row->objectName().startsWith(m_prefix))
            m_held[row].insert(row->property("index").toInt());
    }
}

bool ReusedRows::take()
{
    if (!m_list->property("reuseItems").toBool()) {
        m_error = u"the list does not reuse its rows"_s;
        return false;
    }
    m_rows = wholeRows();
    if (!m_held.isEmpty()) {
        const bool reused = std::any_of(m_rows.cbegin(), m_rows.cend(), [this](QQuickItem *row) {
            const QSet<int> held = m_held.value(row);
            // A row is reused when its item held more than one index, or one index other than the
            // one it shows now, such as noted at 3 and now showing 12.
            return held.size() > 1 || (held.size() == 1 && !held.contains(row->property("index").toInt()));
        });
        if (!reused) {
            QStringList rows;
            for (QQuickItem *row : std::as_const(m_rows)) {
                QList<int> held = m_held.value(row).values();
                std::sort(held.begin(), held.end());
                QStringList names;
                for (const int index : std::as_const(held))
                    names.append(QString::number(index));
                rows.append(u"row %1 (held %2)"_s.arg(row->property("index").toInt())
                                .arg(names.isEmpty() ? u"nothing noted"_s : names.join(u' ')));
            }
            m_error =
                u"no row on screen is held by a delegate that held another row: "_s + rows.join(u", "_s);
            return false;
        }
    }
    // The scene y to which drawnAsFresh() scrolls the first rebuilt row.
    m_firstY = m_rows.isEmpty() ? 0 : m_rows.first()->mapToScene({0, 0}).y();
    m_indexes.clear();
    m_drawn.clear();
    m_texts.clear();
    m_bands.clear();
    // One grab of the window, cut into one picture per row.
    const QImage window = m_list->window()->grabWindow();
    for (QQuickItem *row : m_rows) {
        m_indexes.append(row->property("index").toInt());
        m_drawn.append(window.copy(sceneRect(row)));
        m_texts.append(textsOf(row));
        m_bands.append(changingBands(row));
    }
    if (m_rows.size() < 2)
        m_error = u"%1 rows drawn whole"_s.arg(m_rows.size());
    return m_rows.size() >= 2;
}

bool ReusedRows::drawnAsFresh()
{
    if (m_rows.isEmpty()) {
        m_error = u"no rows taken"_s;
        return false;
    }
    // Clearing and restoring the model with reuse off makes the list build new delegates.
    m_list->setProperty("reuseItems", false);
    auto *model = m_list->property("model").value<QObject *>();
    m_list->setProperty("model", QVariant::fromValue<QObject *>(nullptr));
    m_list->setProperty("model", QVariant::fromValue(model));
    // The first row where it was taken: the list may place its start anew.
    QMetaObject::invokeMethod(m_list, "positionViewAtIndex", Q_ARG(int, m_indexes.first()), Q_ARG(int, 0));
    QQuickItem *first = nullptr;
    const auto built = [&] {
        const QList<QQuickItem *> rows = wholeRows();
        first = rows.isEmpty() || rows.first()->property("index").toInt() != m_indexes.first() ? nullptr
                                                                                               : rows.first();
        return first != nullptr;
    };
    if (!QTest::qWaitFor(built)) {
        m_error = u"row %1 is not built afresh"_s.arg(m_indexes.first());
        return false;
    }
    // Shifts contentY by the scene gap: if the fresh first row is at 140 and the taken one was at
    // 100, contentY grows by 40.
    m_list->setProperty("contentY",
                        m_list->property("contentY").toReal() + first->mapToScene({0, 0}).y() - m_firstY);
    QList<QQuickItem *> fresh;
    if (!QTest::qWaitFor([&] {
            fresh = wholeRows();
            return fresh.size() == m_rows.size();
        })) {
        m_error = u"%1 rows drawn whole afresh, %2 taken"_s.arg(fresh.size()).arg(m_rows.size());
        return false;
    }
    QQuickWindow *window = m_list->window();
    for (qsizetype k = 0; k < fresh.size(); ++k) {
        QQuickItem *row = fresh.at(k);
        const int index = m_indexes.at(k);
        // Rows pair by position, and each must show the same index at the same pixel size as its
        // picture.
        if (row->property("index").toInt() != index || sceneRect(row).size() != m_drawn.at(k).size()) {
            m_error = u"row %1 is not where it was, or not as large"_s.arg(index);
            return false;
        }
        // Masks the bands from take() as well as those of the fresh row.
        const QList<QRect> bands = m_bands.at(k) + changingBands(row);
        if (!QTest::qWaitFor([&] { return textsOf(row) == m_texts.at(k); })) {
            m_error =
                u"the reused row that holds row %1 shows other texts than row %1 built afresh:\n%2\n%3"_s
                    .arg(index)
                    .arg(m_texts.at(k).join(u", "_s), textsOf(row).join(u", "_s));
            return false;
        }
        if (!QTest::qWaitFor([&] {
                return drawnAlike(without(m_drawn.at(k), bands),
                                  without(window->grabWindow().copy(sceneRect(row)), bands));
            })) {
            m_error = u"the reused row that holds row %1 draws another than row %1 built afresh"_s.arg(index);
            return false;
        }
    }
    return true;
}

QStringList ReusedRows::textsOf(const QQuickItem *row) const
{
    QStringList texts;
    QList<const QQuickItem *> pending{row};
    while (!pending.isEmpty()) {
        const QQuickItem *item = pending.takeFirst();
        // A skipped item is never expanded, so its children are left out too.
        if (!item->isVisible() || m_changing.contains(item->objectName()))
            continue;
        // Lists visible Text items with text, each with its position in the row, such as "Open at
        // 12.0,4.0".
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            const QPointF at = item->mapToItem(row, QPointF(0, 0));
            texts.append(u"%1 at %2,%3"_s.arg(item->property("text").toString())
                             .arg(at.x(), 0, 'f', 1)
                             .arg(at.y(), 0, 'f', 1));
        }
        const QList<QQuickItem *> children = item->childItems();
        pending.append(QList<const QQuickItem *>(children.cbegin(), children.cend()));
    }
    return texts;
}

QList<QRect> ReusedRows::changingBands(const QQuickItem *row) const
{
    QList<QRect> bands;
    const QRect whole = sceneRect(row);
    const auto changing = [this](const QQuickItem *item) {
        return item->isVisible() && m_changing.contains(item->objectName());
    };
    for (const QQuickItem *part : Find::items(const_cast<QQuickItem *>(row), changing)) {
        // Its text may grow to the left; nothing but it lies to its right.
        const QRect area = sceneRect(part).translated(-whole.topLeft());
        // The band starts 40 pixels to the left of the item and is as wide as the row, so an item
        // at x 200 masks from x 160 rightward, with painting clipped at the picture's edge.
        bands.append(QRect(area.left() - 40, area.top(), whole.width(), area.height()));
    }
    return bands;
}
