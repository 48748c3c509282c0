// The pools that an effect's parameters and annotations come from.
#include "reflect/EffectModel.h"
#include "reflect/ObjectPool.h"

namespace cgfx {

namespace {

// Constant-initialised and never destroyed: an object may outlive the
// static objects of the library (a context destroyed at exit).
constinit ObjectPool parameterPool{sizeof(ParameterObject)};
constinit ObjectPool annotationPool{sizeof(AnnotationObject)};

}  // namespace

void* ParameterObject::operator new(std::size_t size) { return parameterPool.allocate(size); }

void ParameterObject::operator delete(void* object, std::size_t size) noexcept { parameterPool.release(object, size); }

void* AnnotationObject::operator new(std::size_t size) { return annotationPool.allocate(size); }

void AnnotationObject::operator delete(void* object, std::size_t size) noexcept
{
    annotationPool.release(object, size);
}

}  // namespace cgfx
