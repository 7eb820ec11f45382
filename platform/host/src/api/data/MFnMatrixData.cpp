/*
 * Creates, reads and overwrites matrix values held in data objects. create() makes a new object
 * and attaches this set to it, while the other calls look up the object behind m_object and fail
 * if it is not matrix data. Transformations are stored as their plain matrix.
 */
#include <maya/MFnMatrixData.h>

#include "api/HandleAccess.h"
#include "core/MainThread.h"
#include "scene/values/DataObjects.h"
#include "api/Bridge.h"

using dvhost::scene::MatrixData;

MFnMatrixData::MFnMatrixData(const MObject& object, MStatus* status)
{
    MStatus result = setObject(object);
    dvSetStatus(status, result.statusCode());
}

MFn::Type MFnMatrixData::type() const { return MFn::kMatrixData; }

MObject MFnMatrixData::create(const MMatrix& matrix, MStatus* status)
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMatrixData::create", status, MObject());
    // Re-attaches the set: later reads and writes go to the new object, and the one attached
    // before keeps its value.
    m_object = dvhost::handleOf(std::make_shared<MatrixData>(dvhost::scene::matrixData(matrix)));
    dvSetStatus(status, MStatus::kSuccess);
    return m_object;
}

MObject MFnMatrixData::create(const MTransformationMatrix& transformation, MStatus* status)
{
    // Only the composed matrix is kept, not the parts it came from. A rotation of 370 degrees, for
    // example, can no longer be told from one of 10.
    return create(transformation.asMatrix(), status);
}

MMatrix MFnMatrixData::matrix(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMatrixData::matrix", status, MMatrix());
    auto* data = dvhost::objectAs<MatrixData>(dvhost::objectOf(m_object));
    dvSetStatus(status, data ? MStatus::kSuccess : MStatus::kFailure);
    return data ? dvhost::scene::matrixOf(data->matrix) : MMatrix();
}

MTransformationMatrix MFnMatrixData::transformation(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMatrixData::transformation", status, MTransformationMatrix());
    auto* data = dvhost::objectAs<MatrixData>(dvhost::objectOf(m_object));
    dvSetStatus(status, data ? MStatus::kSuccess : MStatus::kFailure);
    // The transformation is rebuilt from the stored matrix, so its parts may differ from those
    // given to create() or set() though they compose to the same matrix.
    return data ? MTransformationMatrix(dvhost::scene::matrixOf(data->matrix)) : MTransformationMatrix();
}

bool MFnMatrixData::isTransformation(MStatus* status) const
{
    DV_MAIN_THREAD_ONLY_STATUS("MFnMatrixData::isTransformation", status, false);
    bool attached = dvhost::objectAs<MatrixData>(dvhost::objectOf(m_object)) != nullptr;
    dvSetStatus(status, attached ? MStatus::kSuccess : MStatus::kFailure);
    return attached;
}

MStatus MFnMatrixData::set(const MMatrix& matrix)
{
    DV_MAIN_THREAD_ONLY("MFnMatrixData::set", MStatus::kFailure);
    auto* data = dvhost::objectAs<MatrixData>(dvhost::objectOf(m_object));
    if (!data) return MStatus::kFailure;
    // Changes the attached object in place, where create() would make another one.
    data->matrix = dvhost::scene::matrixData(matrix);
    return MStatus::kSuccess;
}

MStatus MFnMatrixData::set(const MTransformationMatrix& transformation) { return set(transformation.asMatrix()); }
