/*
 * Looks up an input after trimming and upper-casing the id, as keys are stored.
 */
#include "lensorder/rigidlenssnapshot.h"

#include "text.h"

const ParameterInput *findParameterInput(const ParameterInputs &inputs, QStringView id)
{
    const auto it = inputs.constFind(Text::upperAscii(Text::trimmed(id)));
    return it == inputs.constEnd() ? nullptr : &*it;
}
