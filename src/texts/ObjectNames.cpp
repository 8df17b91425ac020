#include "ObjectNames.h"

#include "texts/Texts.h"

ObjectNameList DefaultObjectNames()
{
    ObjectNameList names;
    for (int k = 0; k < kObjectCount; ++k) names[std::size_t(k)] = DefaultObjectName(k + 1);
    return names;
}
