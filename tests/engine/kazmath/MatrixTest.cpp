/*
 * Checks affine transforms and the kazmath matrix code: concatenation and inversion of
 * CCAffineTransform, its bounding rect and 4x4 form, kmMat4 multiply, inverse and projections,
 * vec3 helpers, the growable matrix stack, and the global GL matrix stacks. kmMat4 stores elements
 * column by column, so mat[4*col + row] is (row, col) and mat[12..14] hold the translation. The GL
 * stacks are process-wide and start lazily, so each test selects a mode and loads or reads a known
 * matrix first. Death tests check the assertion text on misuse.
 */
#include "EngineTest.h"

#include "cocoa/CCAffineTransform.h"
#include "kazmath/GL/mat4stack.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"
#include "kazmath/vec4.h"

#include <cmath>

using namespace engine;
using testsupport::EngineTest;

namespace {

// The death-test suites use an alias of this fixture, and the DeathTest suffix makes Google Test
// run them before the other suites.
class MatrixTest : public EngineTest {};
using MatrixDeathTest = MatrixTest;

const float kHalfPi = static_cast<float>(M_PI / 2);

// Outputs are prefilled with a marker value so that any element a call skips, or writes when it
// should not, shows up.
kmMat4 filled(float value)
{
    kmMat4 m;
    for (float& f : m.mat) {
        f = value;
    }
    return m;
}

void expectMatrixNear(const kmMat4& actual, const kmMat4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance) << "element " << i;
    }
}

kmMat4 identity()
{
    kmMat4 m;
    kmMat4Identity(&m);
    return m;
}

// w = 1 makes the translation column take part in the product.
kmVec4 transform(const kmMat4& m, float x, float y, float z)
{
    kmVec4 in;
    kmVec4 out;
    kmVec4Fill(&in, x, y, z, 1.0f);
    kmVec4Transform(&out, &in, &m);
    return out;
}

TEST_F(MatrixTest, AffineConcatenationOrder)
{
    const CCAffineTransform translate = __CCAffineTransformMake(1, 0, 0, 1, 10, 0);
    const CCAffineTransform rotate = CCAffineTransformRotate(CCAffineTransformIdentity, kHalfPi);
    // A quarter turn has cos 0 and sin 1, so b = sin = 1 and c = -sin = -1.
    EXPECT_FLOAT_EQ(rotate.b, 1.0f);
    EXPECT_FLOAT_EQ(rotate.c, -1.0f);

    // Translation first, then rotation.
    CCPoint p = __CCPointApplyAffineTransform(CCPointZero, CCAffineTransformConcat(translate, rotate));
    // The origin moves to (10,0) and the quarter turn carries it to (0,10); in the other order the
    // turn leaves the origin in place and the move then gives (10,0).
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 10.0f, 1e-5f);
    p = __CCPointApplyAffineTransform(CCPointZero, CCAffineTransformConcat(rotate, translate));
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);

    // Translate works in the transform's own (rotated) space.
    const CCAffineTransform moved = CCAffineTransformTranslate(rotate, 10, 0);
    // The step (10,0) is turned by the transform's rotation before it is added, giving tx 0 and ty
    // 10.
    EXPECT_NEAR(moved.tx, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.ty, 10.0f, 1e-5f);
}

TEST_F(MatrixTest, AffineInverseAndPointPrecision)
{
    const CCAffineTransform id = CCAffineTransformInvert(CCAffineTransformMakeIdentity());
    EXPECT_EQ(id.a, 1.0f);
    EXPECT_EQ(id.b, 0.0f);
    EXPECT_EQ(id.c, 0.0f);
    EXPECT_EQ(id.d, 1.0f);
    EXPECT_EQ(id.tx, 0.0f);
    EXPECT_EQ(id.ty, 0.0f);

    // Scale, rotation and translation together make a general transform to invert.
    const CCAffineTransform t =
        CCAffineTransformTranslate(CCAffineTransformRotate(__CCAffineTransformMake(2, 0, 0, 3, 5, -7), 0.3f), 4, 1);
    // Compared to identity with looser bounds on tx and ty, which gather more rounding than the
    // linear part.
    const CCAffineTransform round = CCAffineTransformConcat(t, CCAffineTransformInvert(t));
    EXPECT_NEAR(round.a, 1.0f, 1e-5f);
    EXPECT_NEAR(round.b, 0.0f, 1e-5f);
    EXPECT_NEAR(round.c, 0.0f, 1e-5f);
    EXPECT_NEAR(round.d, 1.0f, 1e-5f);
    EXPECT_NEAR(round.tx, 0.0f, 1e-4f);
    EXPECT_NEAR(round.ty, 0.0f, 1e-4f);

    // 2^24 + 1 + 1: float steps would round the first sum back to 2^24.
    const CCPoint p =
        __CCPointApplyAffineTransform(CCPoint(16777216.0f, 1.0f), __CCAffineTransformMake(1, 0, 1, 1, 1, 0));
    // x' = a*x + c*y + tx = 16777216 + 1 + 1; 16777218 is a float, while the intermediate 16777217
    // is not.
    EXPECT_EQ(p.x, 16777218.0f);
}

TEST_F(MatrixTest, RectangleUnderRotation)
{
    const CCAffineTransform rotate = CCAffineTransformRotate(CCAffineTransformIdentity, kHalfPi);
    // The corners (0,0), (10,0), (0,20) and (10,20) turn to (0,0), (0,10), (-20,0) and (-20,10);
    // their bounding box spans x -20..0 and y 0..10.
    const CCRect r = CCRectApplyAffineTransform(CCRect(0, 0, 10, 20), rotate);
    EXPECT_NEAR(r.origin.x, -20.0f, 1e-5f);
    EXPECT_NEAR(r.origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(r.size.width, 20.0f, 1e-5f);
    EXPECT_NEAR(r.size.height, 10.0f, 1e-5f);
}

TEST_F(MatrixTest, AffineToGL)
{
    // Prefilled with 9 so any element the conversion skips would fail the comparison with
    // identity.
    kmMat4 m = filled(9.0f);
    CGAffineToGL(&CCAffineTransformIdentity, m.mat);
    expectMatrixNear(m, identity(), 0.0f);

    const CCAffineTransform t = __CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    CGAffineToGL(&t, m.mat);
    // Column by column: a,b fill the first column, c,d the second, z keeps its unit column, and
    // tx,ty go to slots 12 and 13.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.mat[i], expected[i]) << i;
    }
    // The GL matrix maps points as the transform does.
    const kmVec4 v = transform(m, 7, 8, 0);
    const CCPoint p = __CCPointApplyAffineTransform(CCPoint(7, 8), t);
    EXPECT_EQ(v.x, p.x);
    EXPECT_EQ(v.y, p.y);
}

TEST_F(MatrixTest, MultiplyOrderAndAliasing)
{
    kmMat4 translate;
    kmMat4Translation(&translate, 10, 0, 0);
    kmMat4 scale = identity();
    scale.mat[0] = 2;
    scale.mat[5] = 3;

    kmMat4 ts;
    // The right-hand matrix acts first on a column vector: (1,1) scales to (2,3), then moves to
    // (12,3).
    kmMat4Multiply(&ts, &translate, &scale); // scale first, then translate
    kmVec4 v = transform(ts, 1, 1, 0);
    EXPECT_EQ(v.x, 12.0f);
    EXPECT_EQ(v.y, 3.0f);

    kmMat4 st;
    // (1,1) moves to (11,1), then scales to (22,3).
    kmMat4Multiply(&st, &scale, &translate); // translate first, then scale
    v = transform(st, 1, 1, 0);
    EXPECT_EQ(v.x, 22.0f);
    EXPECT_EQ(v.y, 3.0f);

    // Writing the result into either operand must give the same matrix as a separate output, so
    // the product may not read an operand it has already partly overwritten.
    kmMat4 aliased = translate;
    kmMat4Multiply(&aliased, &aliased, &scale);
    expectMatrixNear(aliased, ts, 0.0f);
    aliased = translate;
    kmMat4Multiply(&aliased, &scale, &aliased);
    expectMatrixNear(aliased, st, 0.0f);

    kmMat4 copy;
    // Assign returns its destination pointer.
    EXPECT_EQ(kmMat4Assign(&copy, &st), &copy);
    expectMatrixNear(copy, st, 0.0f);
}

// The node transform's shortcut must give what the full product gives.
TEST_F(MatrixTest, AffineStackProductMatchesFullProduct)
{
    kmMat4 base;
    for (int i = 0; i < 16; ++i) {
        // Arbitrary values with 2 added on the diagonal (i = 0, 5, 10, 15), giving a full matrix
        // whose bottom row is not 0,0,0,1.
        base.mat[i] = 0.37f * static_cast<float>(i) - 1.5f + (i % 5 == 0 ? 2.0f : 0.0f);
    }
    const CCAffineTransform cases[] = {
        __CCAffineTransformMake(1, 0, 0, 1, 0, 0),
        __CCAffineTransformMake(0.5f, -0.866f, 0.866f, 0.5f, 12.25f, -7.5f),
        __CCAffineTransformMake(2, 0.25f, -0.125f, 3, -100, 640),
    };
    for (const CCAffineTransform& t : cases) {
        kmMat4 node;
        CGAffineToGL(&t, node.mat);
        // A z translation is added on top of the affine part, and the check below asks for
        // bit-identical elements, not close ones.
        node.mat[14] = 4.5f;

        // Modelview is selected and reset before each product so state from earlier tests cannot
        // leak in.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmGLMultMatrix(&base);
        kmGLMultMatrix(&node);
        kmMat4 full;
        kmGLGetMatrix(KM_GL_MODELVIEW, &full);

        kmGLLoadIdentity();
        kmGLMultMatrix(&base);
        kmGLMultAffineMatrix(&node);
        kmMat4 affine;
        kmGLGetMatrix(KM_GL_MODELVIEW, &affine);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(full.mat[i], affine.mat[i]) << "element " << i;
        }
    }
}

TEST_F(MatrixTest, InverseByFullPivoting)
{
    kmMat4 m;
    kmMat4Translation(&m, 3, -4, 5);
    kmMat4 rot = identity();
    const float c = std::cos(0.7f);
    const float s = std::sin(0.7f);
    rot.mat[0] = c;
    rot.mat[1] = s;
    rot.mat[4] = -s;
    rot.mat[5] = c;
    rot.mat[10] = 4;
    // m = translation * rot: a 0.7 turn about z with z scaled by 4, then the move by (3,-4,5).
    kmMat4Multiply(&m, &m, &rot);

    kmMat4 inv;
    ASSERT_EQ(kmMat4Inverse(&inv, &m), &inv);
    kmMat4 product;
    kmMat4Multiply(&product, &m, &inv);
    // m times its inverse must be identity within 1e-5 on every element.
    expectMatrixNear(product, identity(), 1e-5f);

    // Zeros on the diagonal need row and column swaps: a permutation's inverse is its transpose.
    kmMat4 perm = filled(0.0f);
    perm.mat[1] = 1;  // (1,0)
    perm.mat[6] = 1;  // (2,1)
    perm.mat[11] = 1; // (3,2)
    perm.mat[12] = 1; // (0,3)
    // Exact equality is asked below: the inverse of a 0/1 permutation needs no rounding.
    ASSERT_NE(kmMat4Inverse(&inv, &perm), nullptr);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            // inv.mat[4*col + r] is inv(r,col) and perm.mat[4*r + col] is perm(col,r), so this
            // checks that inv is the transpose.
            EXPECT_EQ(inv.mat[4 * col + r], perm.mat[4 * r + col]) << r << "," << col;
        }
    }
}

TEST_F(MatrixTest, SingularInverseAndDegeneratePerspectiveLeaveOutputUntouched)
{
    kmMat4 m;
    kmMat4Translation(&m, 1, 2, 3);
    // A zero column makes the matrix singular.
    m.mat[8] = m.mat[9] = m.mat[10] = m.mat[11] = 0; // column 2 all zero
    kmMat4 out = filled(42.0f);
    EXPECT_EQ(kmMat4Inverse(&out, &m), nullptr);
    // On failure every element still holds the 42 marker.
    expectMatrixNear(out, filled(42.0f), 0.0f);

    const kmMat4 zero = filled(0.0f);
    EXPECT_EQ(kmMat4Inverse(&out, &zero), nullptr);
    expectMatrixNear(out, filled(42.0f), 0.0f);

    EXPECT_EQ(kmMat4PerspectiveProjection(&out, 60, 1.5f, 10, 10), nullptr); // zNear == zFar
    EXPECT_EQ(kmMat4PerspectiveProjection(&out, 60, 0, 1, 10), nullptr);     // aspect 0
    EXPECT_EQ(kmMat4PerspectiveProjection(&out, 0, 1.5f, 1, 10), nullptr);   // no angle
    // None of the three refused projections wrote to the output either.
    expectMatrixNear(out, filled(42.0f), 0.0f);
}

TEST_F(MatrixTest, Projections)
{
    // The single-precision constant, not pi/180.
    EXPECT_EQ(kmDegreesToRadians(180.0f), 180.0f * 0.017453f);
    EXPECT_NE(kmDegreesToRadians(180.0f), static_cast<float>(M_PI));
    EXPECT_EQ(kmSQR(3.0f), 9.0f);

    kmMat4 p;
    ASSERT_EQ(kmMat4PerspectiveProjection(&p, 60, 1.5f, 0.5f, 1500), &p);
    // Half of the 60-degree field of view, through the same float conversion, so cot matches the
    // element.
    const double r = kmDegreesToRadians(30.0f);
    const float cot = static_cast<float>(std::cos(r) / std::sin(r));
    EXPECT_FLOAT_EQ(p.mat[5], cot);
    EXPECT_FLOAT_EQ(p.mat[0], cot / 1.5f);
    // These are -(near+far)/(far-near) and -2*near*far/(far-near) with far-near = 1499.5; mat[11]
    // = -1 copies -z into w.
    EXPECT_FLOAT_EQ(p.mat[10], -(0.5f + 1500) / 1499.5f);
    EXPECT_EQ(p.mat[11], -1.0f);
    EXPECT_FLOAT_EQ(p.mat[14], -2 * 0.5f * 1500 / 1499.5f);
    EXPECT_EQ(p.mat[15], 0.0f);
    EXPECT_EQ(p.mat[1], 0.0f);
    EXPECT_EQ(p.mat[12], 0.0f);

    kmMat4 o;
    // z' = -2/(far-near)*z - (far+near)/(far-near) = -2/2048*1024 - 0 = -1 for z = 1024, and the
    // corner (640,960) lands on (1,1).
    kmMat4OrthographicProjection(&o, 0, 640, 0, 960, -1024, 1024);
    kmVec3 corner;
    kmVec3 mapped;
    kmVec3Fill(&corner, 640, 960, 0);
    kmVec3TransformCoord(&mapped, &corner, &o);
    EXPECT_FLOAT_EQ(mapped.x, 1.0f);
    EXPECT_FLOAT_EQ(mapped.y, 1.0f);
    kmVec3Fill(&corner, 0, 0, 1024);
    kmVec3TransformCoord(&mapped, &corner, &o);
    EXPECT_FLOAT_EQ(mapped.x, -1.0f);
    EXPECT_FLOAT_EQ(mapped.y, -1.0f);
    EXPECT_FLOAT_EQ(mapped.z, -1.0f);
    EXPECT_EQ(o.mat[15], 1.0f);
}

TEST_F(MatrixTest, LookAtAndVectors)
{
    kmVec3 eye;
    kmVec3 center;
    kmVec3 up;
    kmVec3Fill(&eye, 10, 0, 0);
    kmVec3Fill(&center, 0, 0, 0);
    kmVec3Fill(&up, 0, 5, 0);
    kmMat4 view;
    // The eye sits at (10,0,0) looking toward the origin; up need not be unit length.
    ASSERT_EQ(kmMat4LookAt(&view, &eye, &center, &up), &view);

    kmVec3 point;
    kmVec3 out;
    kmVec3Fill(&point, 0, 0, 0);
    kmVec3TransformCoord(&out, &point, &view);
    EXPECT_NEAR(out.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    // The origin lands 10 units along -z, in front of the viewer.
    EXPECT_NEAR(out.z, -10.0f, 1e-5f);
    kmVec3Fill(&point, 0, 1, 0);
    kmVec3TransformCoord(&out, &point, &view);
    EXPECT_NEAR(out.y, 1.0f, 1e-5f);
    EXPECT_NEAR(out.z, -10.0f, 1e-5f);
    kmVec3Fill(&point, 0, 0, -1); // to the viewer's right
    kmVec3TransformCoord(&out, &point, &view);
    // Forward is -x and up is +y, so right is forward x up = (0,0,-1), which maps to view x = 1.
    EXPECT_NEAR(out.x, 1.0f, 1e-5f);

    kmVec3 a;
    kmVec3 b;
    kmVec3Fill(&a, 1, 0, 0);
    kmVec3Fill(&b, 0, 1, 0);
    kmVec3Cross(&out, &a, &b);
    EXPECT_EQ(out.z, 1.0f);
    kmVec3Fill(&a, 3, 0, 4);
    EXPECT_EQ(kmVec3Length(&a), 5.0f);
    // Normalizes in place: (3,0,4)/5 gives z 0.8.
    kmVec3Normalize(&a, &a);
    EXPECT_FLOAT_EQ(a.z, 0.8f);
    kmVec3Subtract(&out, &a, &a);
    EXPECT_EQ(out.x, 0.0f);
    // Self-assignment is allowed for vec3, unlike kmMat4Assign, which aborts in the SelfAssign
    // death test.
    EXPECT_EQ(kmVec3Assign(&a, &a), &a);
}

TEST_F(MatrixTest, ThirtiethPushGrowsTheStack)
{
    km_mat4_stack stack;
    km_mat4_stack_initialize(&stack);
    // A fresh stack has room for 30, no items and no top.
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.item_count, 0);
    EXPECT_EQ(stack.top, nullptr);

    kmMat4 m;
    for (int i = 1; i <= 29; ++i) {
        kmMat4Translation(&m, static_cast<float>(i), 0, 0);
        km_mat4_stack_push(&stack, &m);
    }
    EXPECT_EQ(stack.capacity, 30);
    kmMat4Translation(&m, 30, 0, 0);
    // The 30th push, which fills the last slot, grows the capacity to 80; the earlier matrices
    // stay in order and top points at the newest.
    km_mat4_stack_push(&stack, &m);
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(stack.item_count, 30);
    EXPECT_EQ(stack.top, &stack.stack[29]);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(stack.stack[i].mat[12], static_cast<float>(i + 1));
    }

    // Popping moves top back to the 29th matrix.
    km_mat4_stack_pop(&stack);
    EXPECT_EQ(stack.top->mat[12], 29.0f);
    // Release frees the storage and zeroes every field.
    km_mat4_stack_release(&stack);
    EXPECT_EQ(stack.stack, nullptr);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.item_count, 0);
}

TEST_F(MatrixTest, GLStacksStartLazilyAndKeepModesApart)
{
    kmMat4 out = filled(7.0f);
    kmGLGetMatrix(0x1703, &out); // unknown mode writes nothing, even on start-up
    expectMatrixNear(out, filled(7.0f), 0.0f);

    // Each of the three modes starts as identity.
    for (kmGLEnum mode : {KM_GL_MODELVIEW, KM_GL_PROJECTION, KM_GL_TEXTURE}) {
        kmGLGetMatrix(mode, &out);
        expectMatrixNear(out, identity(), 0.0f);
    }

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, 640, 0, 960, -1, 1);
    kmGLLoadIdentity();
    kmGLMultMatrix(&ortho);

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    // Translations compose on the top matrix: x 5 + 1 = 6.
    kmGLTranslatef(5, 6, 7);
    kmGLTranslatef(1, 0, 0);
    kmGLGetMatrix(KM_GL_MODELVIEW, &out);
    kmMat4 expected;
    kmMat4Translation(&expected, 6, 6, 7);
    expectMatrixNear(out, expected, 0.0f);
    // The pop restores the identity that was pushed over; the projection and texture stacks keep
    // their own matrices.
    kmGLPopMatrix();
    kmGLGetMatrix(KM_GL_MODELVIEW, &out);
    expectMatrixNear(out, identity(), 0.0f);

    kmGLGetMatrix(KM_GL_PROJECTION, &out);
    expectMatrixNear(out, ortho, 0.0f);
    kmGLGetMatrix(KM_GL_TEXTURE, &out);
    expectMatrixNear(out, identity(), 0.0f);
}

TEST_F(MatrixTest, FreeAllRebuildsFreshStacks)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(1, 2, 3);
    for (int i = 0; i < 100; ++i) {
        kmGLPushMatrix();
    }
    // Frees every stack, including the 100 pushed projection matrices; the next push rebuilds
    // them.
    kmGLFreeAll();

    // Push starts the stacks again: modelview current, identity on each, then a second identity.
    kmGLPushMatrix();
    kmGLTranslatef(5, 0, 0);
    kmMat4 out;
    // The earlier projection translation is gone after the rebuild.
    kmGLGetMatrix(KM_GL_PROJECTION, &out);
    expectMatrixNear(out, identity(), 0.0f);
    kmGLGetMatrix(KM_GL_MODELVIEW, &out);
    EXPECT_EQ(out.mat[12], 5.0f);
    // Popping the second identity leaves the first one on top.
    kmGLPopMatrix();
    kmGLGetMatrix(KM_GL_MODELVIEW, &out);
    expectMatrixNear(out, identity(), 0.0f);
}

TEST_F(MatrixDeathTest, SelfAssign)
{
    kmMat4 m = identity();
    // Self-assigning a kmMat4 aborts with this message.
    EXPECT_DEATH(kmMat4Assign(&m, &m), "You have tried to self-assign!!");
}

TEST_F(MatrixDeathTest, InvalidMode)
{
    EXPECT_DEATH(kmGLMatrixMode(0x1703), "Invalid matrix mode specified");
}

TEST_F(MatrixDeathTest, PopBeforeStartUp)
{
    // The push starts the stacks and FreeAll tears them down, so the pop finds no stack to pop.
    kmGLPushMatrix();
    kmGLFreeAll();
    EXPECT_DEATH(kmGLPopMatrix(), "Cannot Pop empty matrix stack");
}

TEST_F(MatrixDeathTest, PopEmptyStack)
{
    EXPECT_DEATH(
        {
            km_mat4_stack stack;
            km_mat4_stack_initialize(&stack);
            km_mat4_stack_pop(&stack);
        },
        "Cannot pop an empty stack");
    // Popping the bottom matrix of the GL stacks, then once more.
    EXPECT_DEATH(
        {
            kmGLLoadIdentity();
            kmGLPopMatrix();
            kmGLPopMatrix();
        },
        "Cannot pop an empty stack");
}

TEST_F(MatrixDeathTest, TranslateBeforeStartUp)
{
    // Translate does not start the stacks; it aborts when none have been started.
    EXPECT_DEATH(kmGLTranslatef(1, 2, 3), "Matrix stacks not started");
}

} // namespace
