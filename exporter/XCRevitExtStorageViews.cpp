// The view phase: views become perspective cameras and parallel views.
#include "exporter/XCRevitExtStorage.h"

using namespace KrLmx;

void XCRevitExtStorage::viewPhase(ILmxMgr*, const ILmxLayer*) {}
CLmxPoint XCRevitExtStorage::computePosition(const View&) const { return {}; }
CLmxPoint XCRevitExtStorage::computeTarget(const View&) const { return {}; }
double XCRevitExtStorage::computeRoll(const View&) const { return 0.0; }
double XCRevitExtStorage::computeFocal(const View&) const { return 0.0; }
double XCRevitExtStorage::computeSize(const View&) const { return 0.0; }
void XCRevitExtStorage::setViewInfo(const View&, const ILmxLayer*, ILmxViewInfo*) const {}
