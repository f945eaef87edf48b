#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QtQml/qqmlregistration.h>

// An SVG asset drawn in one colour. The tint is applied here on the CPU so that
// it also shows on the software renderer, where shader effects do not run.
// Give it a height; its implicit width follows the picture's aspect ratio.
class TintedSvgIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY sourceChanged)

public:
    explicit TintedSvgIcon(QQuickItem *parent = nullptr);

    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString &source);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] bool isValid() const { return m_renderer.isValid(); }

    void paint(QPainter *painter) override;

    // The picture at `pixels`, every opaque part in `color` with its own alpha kept.
    [[nodiscard]] static QImage render(QSvgRenderer &renderer, const QSize &pixels, const QColor &color);

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

private:
    void updateImplicitWidth();

    QString m_source;
    QColor m_color = Qt::black;
    QSvgRenderer m_renderer;
};
