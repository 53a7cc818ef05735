// The sun phase: sun settings become heliodons of the document.
#include "exporter/XCRevitExtStorage.h"

using namespace KrLmx;

void XCRevitExtStorage::sunPhase(ILmxMgr*) {}
void XCRevitExtStorage::setHeliodon(const Heliodon&, ILmxHeliodon&) {}
int XCRevitExtStorage::convertRadiansToMinutes(double) { return 0; }
int XCRevitExtStorage::convertHoursToMinutes(double) { return 0; }
