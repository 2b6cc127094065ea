#pragma once

#include "core/ListKey.h"

#include <QObject>

// Tells whoever keeps a current list (the list browser) that the header editor saved a new one, so that neither
// window has to know the other for it.
class NewListNotice : public QObject
{
    Q_OBJECT

public:
    static NewListNotice& instance()
    {
        static NewListNotice notice;
        return notice;
    }

Q_SIGNALS:
    void saved(ListKey list);
};
