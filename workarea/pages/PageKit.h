#pragma once
// Small pieces the matching-colour pages build their controls, menus and settings from.

#include "colour/ColorTypes.h"

#include <QIcon>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class QWidget;

namespace pagekit {

// An integer entry: false (and Value untouched) when it is missing or not a number.
bool ReadIntSetting(const QStringList& settings, const QString& name, int& value);

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
QComboBox* NewList(QWidget* parent, const QString& name, const QRect& geometry);
QSlider* NewSlider(QWidget* parent, const QString& name, const QRect& geometry, int lo, int hi);
QFrame* NewBevel(QWidget* parent, const QString& name, const QRect& geometry);
// A flat tool button showing Icon at 16 × 16.
QToolButton* NewToolButton(QWidget* parent, const QString& name, const QRect& geometry, const QIcon& icon,
    const QString& hint);

// Glyphs of the pages' tool buttons, drawn for 1× and 2× screens, enabled and disabled.
enum class Glyph { Clear, EyeDropper, DirectPath, ClockwisePath, CounterClockwisePath, Randomize };
QIcon GlyphIcon(Glyph glyph);

// Inserts menu items before the first item a menu already has, in call order, so the
// page's items come first.
class MenuInserter {
public:
    explicit MenuInserter(QMenu* menu);
    QAction* Item(const QString& caption, std::function<void()> triggered, bool enabled = true);
    void Separator();
    // A submenu; the caller fills it.
    QMenu* Submenu(const QString& caption, const QString& objectName);

private:
    QMenu* m_menu;
    QAction* m_before;
};

} // namespace pagekit
