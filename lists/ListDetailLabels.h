#pragma once

#include "masterdata/RecordForm.h"

class QLabel;

// The list header's values in a list browser's detail area, under the names both browsers declare them by; none
// where the edition's browser has no detail area.
struct ListDetailLabels
{
    QLabel* lblKarName = nullptr;
    QLabel* lblYY = nullptr;
    QLabel* lblMM = nullptr;
    QLabel* lblSeq = nullptr;
    QLabel* lblPym = nullptr;
    QLabel* txtADR = nullptr;
    QLabel* txtMng = nullptr;

    void takeDetail(const RecordForm& form)
    {
        lblKarName = form.detailValue(QStringLiteral("lblKarName"));
        lblYY = form.detailValue(QStringLiteral("lblYY"));
        lblMM = form.detailValue(QStringLiteral("lblMM"));
        lblSeq = form.detailValue(QStringLiteral("lblSeq"));
        lblPym = form.detailValue(QStringLiteral("lblPym"));
        txtADR = form.detailValue(QStringLiteral("txtADR"));
        txtMng = form.detailValue(QStringLiteral("txtMng"));
    }
};
