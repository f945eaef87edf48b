#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

// The rows a reusing list draws, against the same rows built afresh. Once a scroll has passed
// the list's delegates through other rows, every row drawn whole on screen must draw the record
// it holds: the reference is the list with reuse off and its model set again, at the same place.
// A row draws as its fresh one when it shows the same texts at the same places and the same
// picture: pixel for pixel on the software scene graph; on a GPU's, whose anti-aliasing of an
// edge varies with what it drew before, within a fifth of a channel where either picture has an
// edge, and exactly elsewhere (another text or colour differs by far more, and off the edges).
// Parts that change on their own while the test runs (a countdown) are left out, each with the
// band to the row's right edge that its text may take.
//
//     ReusedRows rows(list, u"orderCard"_s);  // rows named "orderCard" + index
//     rows.note();                            // ... between the steps of a scroll
//     QVERIFY(rows.take());                   // the whole rows on screen now and what they draw
//     ... a tap on rows.rows().at(k) opens the record of row rows.indexes().at(k) ...
//     QVERIFY2(rows.drawnAsFresh(), qPrintable(rows.error()));
class ReusedRows
{
public:
    ReusedRows(QQuickItem *list, QString prefix, QStringList changing = {QStringLiteral("countdown")});

    // The rows drawn whole inside the list, top to bottom.
    [[nodiscard]] QList<QQuickItem *> wholeRows() const;
    // Notes the row each of the list's delegates holds now. Called on the way, it lets take()
    // prove that rows on screen were reused: a reused delegate can also land on its old row.
    void note();
    // Takes the whole rows on screen, their indexes and their pictures; false with fewer than two,
    // when the list does not reuse its rows, or, after note(), when no row on screen is held by
    // a delegate that held another row.
    bool take();
    [[nodiscard]] const QList<QQuickItem *> &rows() const { return m_rows; }
    [[nodiscard]] const QList<int> &indexes() const { return m_indexes; }
    // Builds the rows again without reuse where they were taken and waits until each draws as
    // it was taken; false, with the first row that does not in error(). Reuse stays off.
    bool drawnAsFresh();
    [[nodiscard]] QString error() const { return m_error; }

private:
    // The bands of the changing parts of `row`, in its own pixels.
    [[nodiscard]] QList<QRect> changingBands(const QQuickItem *row) const;
    // Each text `row` shows but its changing parts', with where it lies in the row.
    [[nodiscard]] QStringList textsOf(const QQuickItem *row) const;

    QQuickItem *m_list = nullptr;
    QString m_prefix;
    QStringList m_changing;
    qreal m_firstY = 0;
    QList<QQuickItem *> m_rows;
    QList<int> m_indexes;
    QList<QImage> m_drawn;
    QList<QStringList> m_texts;
    QList<QList<QRect>> m_bands;
    QHash<QQuickItem *, QSet<int>> m_held;
    QString m_error;
};
