// The material phase: scene materials become properties of the instance's component.
#include "exporter/XCRevitExtStorage.h"

using namespace KrLmx;

void XCRevitExtStorage::materialPhase(ILmxMgr*, ILmxInternalComponentInstance*) {}
void XCRevitExtStorage::addMaterial(TLmxObjectMgr<ILmxProperty>*, const XCScene::Material*) {}
void XCRevitExtStorage::setDiffuseColor(ILmxProperty*, const XCScene::Material*) {}
void XCRevitExtStorage::setTransparencyColor(ILmxProperty*, const XCScene::Material*) {}
void XCRevitExtStorage::CopyPropertiesFromInstanceToDefinition(ILmxMgr*) {}
unsigned char XCRevitExtStorage::colorByte(double) { return 0; }
