#pragma once

#include "platform/PrintService.h"

class QWidget;

// Saves a printed report as a PDF where the clerk chooses, and tells him where it was written or that it could not
// be; a cancelled choice writes and says nothing.
void SaveReportAsPdf(QWidget* parent, const PrintService::Report& report);
