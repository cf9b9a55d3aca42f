// The failure path of the checked containers.
#include "foundation/containers.h"

#include "foundation/report_log.h"

void ReportBadPosition(char kind, int index, int size, int elementSize, eFatalStop how) {
  LogReportTrace("err %c[%d] ( %d , %d )", kind, index, size, elementSize);
  FatalStopBy(how);
}
