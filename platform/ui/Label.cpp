/*
 * Lays out text with Qt and draws it into a bitmap that becomes the layer's contents. The setters
 * store a value and call contentChanged: text, font and line count drop the cached measurement,
 * while every setter marks the label for a redraw. intrinsicContentSize measures with no width
 * limit and caches the result per screen scale. sizeThatFits wraps at a given width.
 * layoutSubviews redraws only when content, bounds size or scale changed. All three paths share
 * layoutLines and round to device pixels.
 */
#include "platform/ui/Label.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/qt/QtFont.h"

namespace ui {
namespace {

constexpr double defaultFontSize = 17;

// One line shows line breaks as spaces; more lines keep them.
QString shownText(const std::string& text, int lines) {
    QString s = QString::fromStdString(text);
    // A line separator lets QTextLayout break the line without starting a new paragraph.
    const QChar lineBreak = lines == 1 ? QChar(' ') : QChar(QChar::LineSeparator);
    s.replace(QStringLiteral("\r\n"), QString(lineBreak));
    s.replace(QChar('\n'), lineBreak);
    return s;
}

// With scale 2, a length of 10.2 becomes ceil(20.4) / 2 = 10.5. The 1e-9 keeps a product like
// 21.0000000001, which is floating-point noise, from adding a whole pixel.
double roundUpToPixels(double length, double scale) { return std::ceil(length * scale - 1e-9) / scale; }

struct Line {
    QString text;
    double width;
};

QString trimmedEnd(QString text) {
    while (!text.isEmpty() && (text.back() == QChar(QChar::LineSeparator) || text.back().isSpace())) text.chop(1);
    return text;
}

// The lines of `text` in `width` (infinite: explicit breaks only), at most
// `maxLines` (0: no limit). When text remains after the last line allowed,
// that line ends with an ellipsis.
std::vector<Line> layoutLines(const QString& text, const QFont& font, double width, int maxLines) {
    const QFontMetricsF metrics(font);
    const bool bounded = std::isfinite(width);
    if (maxLines == 1) {
        // Without a bound the text is never elided, so a one-line measurement gets the full text's
        // width.
        const QString shown = bounded && metrics.horizontalAdvance(text) > width
                                  ? metrics.elidedText(text, Qt::ElideRight, width)
                                  : text;
        return {{shown, metrics.horizontalAdvance(shown)}};
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<std::pair<int, int>> ranges;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // An unbounded layout uses a huge width, so only explicit breaks split lines.
        line.setLineWidth(bounded ? std::max(width, 0.0) : 1e9);
        ranges.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    std::vector<Line> lines;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        QString piece = trimmedEnd(text.mid(ranges[i].first, ranges[i].second));
        // For example, with maxLines 2 and three laid-out lines, line index 1 is cut and the loop
        // stops after it.
        const bool cut = maxLines > 0 && int(i) == maxLines - 1 && i + 1 < ranges.size();
        if (cut) {
            // Everything from this line's start onward, with breaks flattened to spaces, is elided
            // as one run, so the ellipsis stands for all the hidden text.
            QString rest = text.mid(ranges[i].first);
            rest.replace(QChar(QChar::LineSeparator), QChar(' '));
            QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            // The rest fits on the line only because a break ended it.
            if (elided == rest) elided = metrics.elidedText(piece + QChar(0x2026), Qt::ElideRight, width);
            piece = elided;
        }
        lines.push_back({piece, metrics.horizontalAdvance(piece)});
        if (cut) break;
    }
    return lines;
}

QColor toQColor(const Color& color) {
    double r, g, b, a;
    color.getRed(r, g, b, a);
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

}  // namespace

Label::Label() : Label(cg::Rect::zero()) {}

Label::Label(const cg::Rect& frame) : View(frame), font_(Font::systemFont(defaultFontSize)) {
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    contentChanged(true);
}

void Label::setFont(std::shared_ptr<const Font> font) {
    // Null goes back to the default font before the comparison, so setting null on a label that
    // already holds that same font pointer changes nothing.
    if (!font) font = Font::systemFont(defaultFontSize);
    if (font == font_) return;
    font_ = std::move(font);
    contentChanged(true);
}

void Label::setTextColor(std::optional<Color> color) {
    if (color == textColor_) return;
    textColor_ = color;
    contentChanged(false);
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == textAlignment_) return;
    textAlignment_ = alignment;
    contentChanged(false);
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, meaning no limit.
    lines = std::max(lines, 0);
    if (lines == numberOfLines_) return;
    numberOfLines_ = lines;
    contentChanged(true);
}

// Colour and alignment changes pass false, because they redraw without changing the measured size.
void Label::contentChanged(bool measureAgain) {
    if (measureAgain) {
        measured_.reset();
        invalidateIntrinsicContentSize();
    }
    needsRender_ = true;
    setNeedsLayout();
}

cg::Size Label::intrinsicContentSize() const {
    const double scale = Screen::main().scale();
    // The cache also holds the scale it was measured at, because rounding to pixels depends on it.
    if (!measured_ || measuredScale_ != scale) {
        measuredScale_ = scale;
        if (text_.empty() || !font_) {
            measured_ = cg::Size{0, 0};
        } else {
            const QFont font = qt::font(*font_);
            const auto lines = layoutLines(shownText(text_, numberOfLines_), font,
                                           std::numeric_limits<double>::infinity(), numberOfLines_);
            double width = 0;
            for (const auto& line : lines) width = std::max(width, line.width);
            measured_ = cg::Size{roundUpToPixels(width, scale),
                                 roundUpToPixels(double(lines.size()) * QFontMetricsF(font).lineSpacing(), scale)};
        }
    }
    return *measured_;
}

// ---- Size for a width ----
cg::Size Label::sizeThatFits(double width) const {
    // The negated test also rejects a NaN width.
    if (text_.empty() || !font_ || !(width > 0)) return {0, 0};
    const double scale = Screen::main().scale();
    const QFont font = qt::font(*font_);
    const auto lines = layoutLines(shownText(text_, numberOfLines_), font, width, numberOfLines_);
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    // Clamped so the reported width never exceeds the width asked for.
    return {roundUpToPixels(std::min(widest, width), scale),
            roundUpToPixels(double(lines.size()) * QFontMetricsF(font).lineSpacing(), scale)};
}
// ---- end of size for a width ----

void Label::layoutSubviews() {
    // Redraws only when content, bounds size or screen scale changed since the last render.
    if (needsRender_ || bounds().size != renderedSize_ || Screen::main().scale() != renderedScale_) render();
}

void Label::render() {
    needsRender_ = false;
    const cg::Size size = bounds().size;
    const double scale = Screen::main().scale();
    renderedSize_ = size;
    renderedScale_ = scale;
    const int pixelWidth = int(std::ceil(size.width * scale - 1e-9));
    const int pixelHeight = int(std::ceil(size.height * scale - 1e-9));
    if (text_.empty() || !font_ || pixelWidth <= 0 || pixelHeight <= 0) {
        layer()->setContents(nullptr);
        return;
    }
    const QFont font = qt::font(*font_);
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.lineSpacing();
    // Several lines show as many as the height holds.
    int maxLines = numberOfLines_;
    if (maxLines != 1) {
        const int fit = std::max(1, int(std::floor(size.height / lineHeight + 1e-6)));
        maxLines = maxLines == 0 ? fit : std::min(maxLines, fit);
    }
    // Line breaks turn into spaces according to the label's own line count, not the count that
    // fits the height.
    const auto lines = layoutLines(shownText(text_, numberOfLines_), font, size.width, maxLines);

    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Maps points to pixels, so all positions below are given in points.
    painter.scale(pixelWidth / size.width, pixelHeight / size.height);
    painter.setFont(font);
    painter.setPen(toQColor(textColor_.value_or(Color::black())));
    // Centres the block of lines vertically.
    double y = (size.height - double(lines.size()) * lineHeight) / 2;
    for (const auto& line : lines) {
        double x = 0;
        if (textAlignment_ == TextAlignment::center) x = (size.width - line.width) / 2;
        if (textAlignment_ == TextAlignment::right) x = size.width - line.width;
        // The text is drawn at its baseline, one ascent below the line's top.
        painter.drawText(QPointF(x, y + metrics.ascent()), line.text);
        y += lineHeight;
    }
    painter.end();
    layer()->setContents(cg::imageFromQImage(image));
}

}  // namespace ui
