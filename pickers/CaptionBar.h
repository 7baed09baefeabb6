#pragma once
// The header strip of every panel of the main window: a bold caption on a shaded background,
// optionally a collapse button that folds the panel to the bar and a menu button.

#include "colour/ColorTypes.h"
#include "colour/Events.h"
#include "pickers/CachedBackground.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

enum EdgeBorder { ebLeft = 0x1, ebTop = 0x2, ebRight = 0x4, ebBottom = 0x8 };
Q_DECLARE_FLAGS(TEdgeBorders, EdgeBorder)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEdgeBorders)

enum CollapseExpand { ceCollapsing, ceExpanding };
using CollapseExpandEvent = std::function<void(EventSource* sender, CollapseExpand action)>;

class CaptionBar : public QWidget, public EventSource {
    Q_OBJECT
public:
    explicit CaptionBar(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);

    // The base of the shaded background; system colours are resolved when painting.
    Rgb Color() const { return m_color; }
    void SetColor(Rgb value);

    // Opened by the menu button. The bar forgets the menu when it is destroyed.
    QMenu* ButtonMenu() const { return m_buttonMenu; }
    void SetButtonMenu(QMenu* value) { m_buttonMenu = value; }
    // Opened by a right click anywhere else on the bar.
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* value) { m_popupMenu = value; }

    bool ShowMenu() const { return m_showMenu; }
    void SetShowMenu(bool value);
    // A collapse button at the left end; the caption becomes clickable too.
    bool CollapseBtn() const { return m_collapseBtn; }
    void SetCollapseBtn(bool value);
    // Only the look: the panel's owner resizes the panel in onCollapseExpand.
    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool value);
    TEdgeBorders EdgeBorders() const { return m_edgeBorders; }
    void SetEdgeBorders(TEdgeBorders value);
    // Colour of the triangle and caption while the mouse is over the collapse area.
    Rgb RolloverColor() const { return m_rolloverColor; }
    void SetRolloverColor(Rgb value);

    // Transient state, for the owner and for tests.
    bool Rollover() const { return m_rollover; }
    bool MenuPressed() const { return m_menuPressed; }

    // Geometry in the bar's coordinates (see the painting code for how each is used).
    QRect CollapseBoxRect() const;
    // The triangle's box plus the caption's text: what a click toggles.
    QRect CollapseAreaRect() const;
    // Where the menu image sits when not pressed; empty without ShowMenu or while collapsed.
    QRect MenuButtonRect() const;
    QRect CaptionRect() const;
    // Size of the menu image in logical pixels.
    static QSize MenuImageSize();

    // The shaded background's channel factor (out of 255) for row y of a bar h rows high.
    static int ShadeFactor(int y, int h);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    CollapseExpandEvent onCollapseExpand;
    NotifyEvent onClick;
    NotifyEvent onDblClick;

Q_SIGNALS:
    void collapseExpand(CollapseExpand action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetRollover(bool value);
    QPixmap MenuImage(qreal dpr);

    QString m_caption;
    Rgb m_color = clBtnFace;
    QPointer<QMenu> m_buttonMenu;
    QPointer<QMenu> m_popupMenu;
    bool m_showMenu = false;
    bool m_collapseBtn = false;
    bool m_collapsed = false;
    TEdgeBorders m_edgeBorders = TEdgeBorders(ebTop) | ebBottom;
    Rgb m_rolloverColor = cl3DDkShadow;

    bool m_rollover = false;
    bool m_menuPressed = false;
    // While the button menu runs, the leave the pop-up causes must not lift the button.
    bool m_inMenu = false;
    bool m_clickArmed = false;

    CachedBackground m_background;
    QPixmap m_menuImage;
};
