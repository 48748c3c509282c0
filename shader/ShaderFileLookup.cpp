// TEQShader::setFileName: the shader's effect comes from a file found along
// the platform's search places and is registered under the name as passed.

#include "EffectFileSearch.h"
#include "FileNameParts.h"
#include "TEQShader.h"
#include "TEQShaderEffect.h"

namespace {

TEQShader::FileFoundBy foundBy(EffectFileStep step)
{
    switch (step) {
    case EffectFileStep::AsGiven: return TEQShader::FoundAsGiven;
    case EffectFileStep::StartupPath: return TEQShader::FoundUnderStartupPath;
    case EffectFileStep::GraphicPath: return TEQShader::FoundAlongGraphicPath;
    case EffectFileStep::Nowhere: break;
    }
    return TEQShader::FoundNowhere;
}

}  // namespace

void TEQShader::setFileName(const TEQString& name)
{
    // name may be this shader's own _fileName.
    const TEQString passed(name);
    _fileName = passed;
    _foundPath = "";
    _fileFoundBy = FoundNowhere;
    if (_fileName.IsEmpty()) return;

    // The directory part is recorded before the search, found or not.
    directoryPartOf(passed, _pathName);

    TEQString workingPath(_fileName);
    EffectFileStep step = EffectFileStep::Nowhere;
    if (!findEffectFile(_fileName, workingPath, &step)) return;
    _foundPath = workingPath;
    _fileFoundBy = foundBy(step);
    TEQUnicodeString text;
    if (!readEffectText(workingPath, text)) return;
    setBuffer(text.CastToCharPtr(), _fileName.CastToCharPtr());
    // Its includes are looked for beside the file found.
    if (_effect) _effect->setBufferFile(workingPath);
}
