/*
 * Implements 4x4 double-precision matrix arithmetic for row vectors, where the left factor of a
 * product applies first. Sums, differences and scaling copy the left operand and use the compound
 * operator; the matrix product works the other way round, its compound form calling the binary
 * one. The inverse and the singularity test run the same elimination, so they agree on which
 * matrices are singular. The determinants are computed on their own and play no part in that test.
 */
#include <maya/MMatrix.h>

#include <cmath>
#include <utility>

namespace {

// A pivot smaller than this fraction of the largest element is rounding noise:
// the matrix is singular within double precision.
constexpr double kSingularPivot = 1.0e-14;

// Gauss-Jordan elimination with partial pivoting; false when the matrix is singular.
bool invert(const double in[4][4], double out[4][4])
{
    double largest = 0.0;
    // The left half starts as the input and the right half as the identity. The row operations
    // that turn the left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
            largest = std::fmax(largest, std::fabs(in[r][c]));
        }
    }
    // Stops on an all-zero matrix, and on an infinite element, which would make the pivot floor
    // infinite.
    if (!(largest > 0.0) || !std::isfinite(largest)) return false;
    // Relative to the matrix, so uniformly tiny values still invert: a largest element of 1e-20
    // gives a floor of 1e-34.
    const double floor = largest * kSingularPivot;

    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Only rows from col down are candidates; the rows above already hold finished pivots.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The negated comparison makes a NaN pivot count as singular too.
        if (!(std::fabs(a[pivot][col]) > floor)) return false;
        if (pivot != col) std::swap(a[pivot], a[col]);

        const double scale = 1.0 / a[col][col];
        for (double& v : a[col]) v *= scale;
        // Clears the column above the pivot as well as below it, so no back substitution is
        // needed.
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            // Copied first, because the loop below overwrites a[r][col] when c reaches col.
            const double factor = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= factor * a[col][c];
        }
    }
    // Written only on success; a false return leaves out untouched.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = a[r][c + 4];
    return true;
}

}  // namespace

MMatrix::MMatrix(const double m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}

MMatrix::MMatrix(const float m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] = m[r][c];
}

MStatus MMatrix::get(double m[4][4]) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = matrix[r][c];
    return MStatus::kSuccess;
}

MStatus MMatrix::get(float m[4][4]) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = static_cast<float>(matrix[r][c]);
    return MStatus::kSuccess;
}

MMatrix MMatrix::operator*(const MMatrix& right) const
{
    // The sums go into a separate matrix, so operator*= can assign the result over its own left
    // operand.
    MMatrix product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += matrix[r][k] * right.matrix[k][c];
            product.matrix[r][c] = sum;
        }
    }
    return product;
}

MMatrix& MMatrix::operator*=(const MMatrix& right)
{
    return *this = *this * right;
}

MMatrix MMatrix::operator*(double s) const
{
    MMatrix m = *this;
    return m *= s;
}

MMatrix& MMatrix::operator*=(double s)
{
    for (auto& row : matrix)
        for (double& v : row) v *= s;
    return *this;
}

MMatrix MMatrix::operator+(const MMatrix& right) const
{
    MMatrix m = *this;
    return m += right;
}

MMatrix& MMatrix::operator+=(const MMatrix& right)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] += right.matrix[r][c];
    return *this;
}

MMatrix MMatrix::operator-(const MMatrix& right) const
{
    MMatrix m = *this;
    return m -= right;
}

MMatrix& MMatrix::operator-=(const MMatrix& right)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[r][c] -= right.matrix[r][c];
    return *this;
}

// Exact comparison: 0.0 equals -0.0, and a NaN element makes a matrix unequal even to itself.
bool MMatrix::operator==(const MMatrix& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (matrix[r][c] != other.matrix[r][c]) return false;
    return true;
}

// The tolerance is absolute, per element and inclusive; a NaN difference fails the negated test.
bool MMatrix::isEquivalent(const MMatrix& other, double tolerance) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(matrix[r][c] - other.matrix[r][c]) <= tolerance)) return false;
    return true;
}

MMatrix MMatrix::transpose() const
{
    MMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.matrix[r][c] = matrix[c][r];
    return t;
}

// A singular matrix gives the identity with kFailure, so only the status tells it from a real
// inverse.
MMatrix MMatrix::inverse(MStatus* status) const
{
    MMatrix result;
    const bool ok = invert(matrix, result.matrix);
    if (!ok) result.setToIdentity();
    dvSetStatus(status, ok ? MStatus::kSuccess : MStatus::kFailure);
    return result;
}

// Costs as much as inverse(), since it runs the whole elimination and drops the result.
bool MMatrix::isSingular() const
{
    double unused[4][4];
    return !invert(matrix, unused);
}

double MMatrix::det4x4() const
{
    // Laplace expansion over the 2x2 minors of the top two and bottom two rows.
    const auto& m = matrix;
    // s0 to s5 use columns 01, 02, 03, 12, 13 and 23 of rows 0 and 1; c0 to c5 use the same pairs
    // in rows 2 and 3. Each s is multiplied by the c of the two columns it leaves out, so the
    // indices add up to 5.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // For diag(2, 3, 4, 5) only s0 = 6 and c5 = 20 are nonzero, which gives 120.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// Reads the upper left 3x3 only, so translation has no effect. A mirroring matrix gives a negative
// value: diag(1, 1, -1) gives -1.
double MMatrix::det3x3() const
{
    const auto& m = matrix;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

MMatrix& MMatrix::setToIdentity()
{
    return *this = MMatrix();
}

MMatrix& MMatrix::setToProduct(const MMatrix& left, const MMatrix& right)
{
    return *this = left * right;
}

const MMatrix MMatrix::identity;
