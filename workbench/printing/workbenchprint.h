#pragma once

#include "printing/printjob.h"
#include "services/workbenchservices.h"

class QWidget;

// What every print of the workbench runs on: its database, the decimals of the catalog's
// field definitions, the "Output Options" dialog over parent and the error messages. The
// order-list prints add the master-data gate and the fax marking.
PrintJob::Services workbenchPrintServices(const WorkbenchServices &services, QWidget *parent);
