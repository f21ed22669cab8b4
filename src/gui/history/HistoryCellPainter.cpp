// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/HistoryCellPainter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>

namespace kavri {

namespace {

// States in which the style draws more than the text on the view's own background
// (a selection, the focus frame, a hover mark, an open editor): painted afresh each time.
constexpr QStyle::State kUnkeptStates =
    QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Editing;
constexpr QStyleOptionViewItem::ViewItemFeatures kUnkeptFeatures = QStyleOptionViewItem::Alternate |
                                                                   QStyleOptionViewItem::HasCheckIndicator |
                                                                   QStyleOptionViewItem::HasDecoration;

} // namespace

// A kept picture is the same pixels as painting in place only when the cell lies on the
// view's plain opaque background and the painter copies an image unchanged: a raster
// surface, no scaling, whole-pixel offsets, full opacity.
bool HistoryCellPainter::surroundingsOf(const QPainter *painter, const QStyleOptionViewItem &option,
                                        const QStyle *style, Surroundings *out) const {
    if ((option.state & kUnkeptStates) || (option.features & kUnkeptFeatures) ||
        option.backgroundBrush.style() != Qt::NoBrush || option.text.isEmpty() || option.rect.isEmpty())
        return false;
    // A style sheet may paint the view's background itself, not as the plain fill below.
    if (style != m_checkedStyle) {
        m_checkedStyle = style;
        m_styleSheeted = style->inherits("QStyleSheetStyle");
    }
    if (m_styleSheeted)
        return false;
    const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget);
    const QWidget *viewport = view ? view->viewport() : nullptr;
    if (!viewport || !viewport->autoFillBackground() || viewport->testAttribute(Qt::WA_NoSystemBackground))
        return false;
    const QBrush background = viewport->palette().brush(viewport->backgroundRole());
    if (background.style() != Qt::SolidPattern || background.color().alpha() != 255)
        return false;
    const QPaintEngine *engine = painter->paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || device->devicePixelRatio() != 1.0)
        return false;
    const QTransform transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != qRound(transform.dx()) ||
        transform.dy() != qRound(transform.dy()))
        return false;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    out->style = style;
    out->font = option.font;
    out->palette = option.palette.cacheKey();
    out->background = background.color().rgba();
    out->format = static_cast<const QImage *>(device)->format();
    out->renderHints = int(painter->renderHints());
    return true;
}

void HistoryCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    Surroundings now;
    // A marked cell (a slip in a typed draw) has a fill of its own, which the kept pictures'
    // key does not hold: painted in place.
    if (opt.backgroundBrush.style() != Qt::NoBrush || !surroundingsOf(painter, opt, style, &now)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    if (!(now == m_surroundings)) {
        m_pictures.clear();
        m_surroundings = now;
    }
    const CellKey key{opt.text,          opt.rect.size(),           int(opt.state),
                      int(opt.features), int(opt.displayAlignment), int(opt.textElideMode),
                      int(opt.direction)};
    const QImage *picture = m_pictures.object(key);
    if (!picture) {
        auto *made = new QImage(opt.rect.size(), now.format);
        made->fill(QColor::fromRgba(now.background));
        {
            QPainter cell(made);
            cell.setRenderHints(painter->renderHints());
            cell.setFont(painter->font());
            cell.setPen(painter->pen());
            cell.setBrush(painter->brush());
            cell.setLayoutDirection(painter->layoutDirection());
            QStyleOptionViewItem atOrigin = opt;
            atOrigin.rect.moveTo(0, 0);
            style->drawControl(QStyle::CE_ItemViewItem, &atOrigin, &cell, widget);
        }
        picture = made;
        if (!m_pictures.insert(key, made, made->sizeInBytes()))
            picture = nullptr; // larger than the whole store: painted in place below
    }
    if (picture)
        painter->drawImage(opt.rect.topLeft(), *picture);
    else
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

} // namespace kavri
