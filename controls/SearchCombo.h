#pragma once

#include "core/clsConnection.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class frmComboSearch;

// The code-lookup box: every change of its text looks the text up at once in the bound code table and keeps
// the found row's code, description and extra columns; F4 or its button opens the pop-up list.
// Key codes are Qt::Key values; a host may change KeyCode in KeyDown (F4 then opens nothing) and KeyAscii in
// KeyPress (0 drops the key).
class SearchCombo : public QWidget
{
    Q_OBJECT

public:
    explicit SearchCombo(QWidget* parent = nullptr);
    ~SearchCombo() override;

    clsConnection* ConnectionName() const { return m_connection; }
    void setConnectionName(clsConnection* connection) { m_connection = connection; }
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    int Appearance() const { return m_appearance; }
    void setAppearance(int appearance);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap& icon);
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);
    QString Text() const;
    void setText(const QString& text);
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    bool Locked() const;
    void setLocked(bool locked);
    int SortValue();
    void setSortValue(int value) { m_sortValue = value; }

    void SetValue();
    void PlacePopup();

    int TopY = 0;
    int DownY = 0;
    int LeftX = 0;
    int RightX = 0;
    QString FilterCND;
    QString CodeName;
    QString DescName;
    QString TableName;
    int SearchValue = 1;
    QString CodeValue;
    QString DescValue;
    int ShowValue = 2;
    int CodeLen = 475;
    int CodeSize = 3;
    bool IsValid = true;
    bool IsSet = false;
    int DescLen = 2500;
    QString VirtualDescName;
    QString VirtualDescValue;
    int VirtualDescLen = 0;
    QString VirtualDescName1;
    QString VirtualDescValue1;
    int VirtualDescLen1 = 0;
    QString JoinCND;
    // A number typed without its leading zeros is looked up zero-filled to this width, and kept when it
    // finds nothing; 0: looked up as typed and emptied on a miss.
    int ZeroFill = 0;

    QLineEdit* textBox() const { return txtSearch; }
    QLabel* picture(int index) const { return imgSearch[index]; }
    frmComboSearch* popup() const { return MyfrmComboSearch; }

Q_SIGNALS:
    void Change();
    void DblClick();
    void Click();
    void MouseDown(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, QPointF pos);
    void MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, QPointF pos);
    void MouseUp(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, QPointF pos);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, Qt::KeyboardModifiers& Shift);
    void KeyDown(int& KeyCode, Qt::KeyboardModifiers& Shift);
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static bool isDigits(const QString& text);
    QString zeroFilled(const QString& typed) const;
    struct Lookup
    {
        QString columns; // SELECT DISTINCT and the fetched columns
        QString from;    // FROM, the table and its join
        QString column;  // the compared column as stored
        QString key;     // the compared column folded as the lookup compares it
        bool anyCase = true;
        QString tail;
        QString sizeTable;
        QString sizeColumn;
        int fields = 2;
    };
    Lookup lookupStatement() const;
    QString extraColumns() const;
    bool lookUp();
    bool askDatabase(const Lookup& lookup, const QString& key, Recordset& rs);
    void clearValues();
    bool textBoxKey(QKeyEvent* key);
    bool pictureMouse(QEvent* event);
    void openPopup();
    void unloadPopup();
    void popupClosed();
    void textBoxLeft();
    void showEnabled();

    QLineEdit* txtSearch;
    QLabel* imgSearch[3];
    frmComboSearch* MyfrmComboSearch;
    QPointer<clsConnection> m_connection;
    QColor m_foreColor;
    int m_appearance = 1;
    QPixmap m_mouseIcon;
    int m_mousePointer = 0;
    int m_maxLength = 0;
    int m_sortValue = 0;
};
