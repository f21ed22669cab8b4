// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the history grid's cells as the style does, keeping the finished picture of each
// plain cell so that a repaint of the same texts (after a move, a range search, a scroll
// back) copies pixels instead of laying the text out again.

#include <QCache>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

namespace kavri {

class HistoryCellPainter final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Cell pictures kept; for tests.
    int keptPictures() const { return int(m_pictures.count()); }

private:
    // Everything of a cell's option its picture depends on, besides the surroundings.
    struct CellKey {
        QString text;
        QSize size;
        int state = 0;
        int features = 0;
        int alignment = 0;
        int elideMode = 0;
        int direction = 0;
        friend bool operator==(const CellKey &a, const CellKey &b) {
            return a.size == b.size && a.state == b.state && a.features == b.features &&
                   a.alignment == b.alignment && a.elideMode == b.elideMode && a.direction == b.direction &&
                   a.text == b.text;
        }
        friend size_t qHash(const CellKey &key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.state, key.features,
                              key.alignment, key.elideMode, key.direction);
        }
    };

    // What every kept picture was painted with; any change drops them all.
    struct Surroundings {
        const QStyle *style = nullptr;
        QFont font;
        qint64 palette = 0;
        QRgb background = 0;
        QImage::Format format = QImage::Format_Invalid;
        int renderHints = 0;
        bool operator==(const Surroundings &o) const {
            return style == o.style && palette == o.palette && background == o.background &&
                   format == o.format && renderHints == o.renderHints && font == o.font;
        }
    };

    bool surroundingsOf(const QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style,
                        Surroundings *out) const;

    mutable const QStyle *m_checkedStyle = nullptr;
    mutable bool m_styleSheeted = false;
    mutable Surroundings m_surroundings;
    mutable QCache<CellKey, QImage> m_pictures{4 << 20}; // bytes
};

} // namespace kavri
