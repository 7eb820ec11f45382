// Pose arithmetic entry points.

#include "core/Log.h"
#include "core/Pose.h"
#include "quelmar.h"

using namespace quelmar;

extern "C" {

QM_API int32_t qm_position_init(qm_position* pose)
{
    if (!pose)
        return fail(QM_ERR_ARGUMENT, "qm_position_init: no pose");
    *pose = pose::identity();
    return QM_OK;
}

QM_API int32_t qm_position_add(qm_position* accumulator, const qm_position* delta)
{
    if (!accumulator || !delta)
        return fail(QM_ERR_ARGUMENT, "qm_position_add: the accumulator and the delta are required");
    // The result is left in the accumulator, so a caller can feed one delta after another. It must
    // hold a pose before the first call, such as the identity that qm_position_init writes.
    pose::compose(*accumulator, *delta);
    return QM_OK;
}

QM_API int32_t qm_euclidian_rotation_from_quaternion(double out[3], const double* quaternion)
{
    if (!out || !quaternion)
        return fail(QM_ERR_ARGUMENT, "qm_euclidian_rotation_from_quaternion: the output and the quaternion are required");
    // The angles start at zero and are copied out before the result is checked, so the output is
    // written even when the call fails. Callers must look at the return code, not at the numbers.
    std::array<double, 3> angles{};
    const bool ok = pose::eulerXYZ(quaternion, angles);
    out[0] = angles[0];
    out[1] = angles[1];
    out[2] = angles[2];
    if (!ok)
        return fail(QM_ERR_ARGUMENT, "qm_euclidian_rotation_from_quaternion: the quaternion is zero or not finite");
    return QM_OK;
}

} // extern "C"
