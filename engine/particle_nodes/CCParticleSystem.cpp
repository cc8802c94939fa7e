/*
 * Runs a particle emitter. Settings come from a property-list dictionary or from setters, and
 * particles live in one calloc'd array whose live part is always the front m_uParticleCount
 * entries. Each scheduled update does three things: it emits new particles at the emission rate,
 * ages and moves the live ones, and removes dead ones by copying the last live particle over them.
 * Gravity mode integrates a velocity under radial, tangential and gravity acceleration, while
 * radius mode spins particles about the source on a changing radius. Drawing goes through
 * updateQuadWithParticle and postStep; with a batch node, quads sit in the shared atlas from
 * m_uAtlasIndex on and postStep is skipped.
 */
#include "particle_nodes/CCParticleSystem.h"

#include "ccMacros.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "support/CCPointExtension.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Pi over 180. The list gives angles in degrees, and cos and sin take radians.
constexpr float kDegreesToRadians = 0.017453292f;

// A fresh draw from the C library's generator in [-1, 1].
float randomMinus1To1()
{
    // rand() divided by 2^31, doubled, then shifted down by 1. Each variance term makes its own
    // call, so no two variances on a particle share a draw.
    return 2.0f * (static_cast<float>(std::rand()) / 2147483648.0f) - 1.0f;
}

float clamp01(float v)
{
    return clampf(v, 0.0f, 1.0f);
}

float floatFor(CCDictionary* dictionary, const char* key)
{
    return dictionary->valueForKey(key)->floatValue();
}

// The folder part of a name, up to and including its last '/'; "" without one.
std::string folderOf(const std::string& name)
{
    // For "fx/fire.plist" the last slash is at index 2, which gives "fx/". For "fire.plist" rfind
    // returns npos and the result is empty.
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

// Colors start opaque white with no variance, and the emission rate starts at 0, so a system that
// is built but never initialized emits nothing in update.
CCParticleSystem::CCParticleSystem()
    : m_fElapsed(0), modeA{CCPointZero, 0, 0, 0, 0, 0, 0, false}, modeB{0, 0, 0, 0, 0, 0}, m_pParticles(nullptr),
      m_fEmitCounter(0), m_uParticleIdx(0), m_pBatchNode(nullptr), m_uAtlasIndex(0), m_uAllocatedParticles(0),
      m_bIsActive(true), m_uParticleCount(0), m_fDuration(0), m_tSourcePosition(CCPointZero), m_tPosVar(CCPointZero),
      m_fLife(0), m_fLifeVar(0), m_fAngle(0), m_fAngleVar(0), m_fStartSize(0), m_fStartSizeVar(0), m_fEndSize(0),
      m_fEndSizeVar(0), m_tStartColor(ccc4f(1, 1, 1, 1)), m_tStartColorVar(ccc4f(0, 0, 0, 0)),
      m_tEndColor(ccc4f(1, 1, 1, 1)), m_tEndColorVar(ccc4f(0, 0, 0, 0)), m_fStartSpin(0), m_fStartSpinVar(0),
      m_fEndSpin(0), m_fEndSpinVar(0), m_fEmissionRate(0), m_uTotalParticles(0), m_pTexture(nullptr),
      m_tBlendFunc(kCCBlendFuncAlphaPremultiplied), m_bOpacityModifyRGB(false), m_ePositionType(kCCPositionTypeFree),
      m_bIsAutoRemoveOnFinish(false), m_nEmitterMode(kCCParticleModeGravity)
{}

CCParticleSystem::~CCParticleSystem()
{
    // The particle array comes from calloc, so it is returned with free, not delete.
    std::free(m_pParticles);
    m_pParticles = nullptr;
    CC_SAFE_RELEASE(m_pTexture);
}

bool CCParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (numberOfParticles > kCCParticleSystemMaxParticles) {
        CCLog("particle system: %u particles refused, at most %u", numberOfParticles, kCCParticleSystemMaxParticles);
        return false;
    }
    // Any earlier array is freed, so calling init again does not leak. At least one element is
    // allocated, so a count of 0 still yields a non-null pointer and is not mistaken for an
    // allocation failure.
    std::free(m_pParticles);
    m_pParticles = static_cast<tCCParticle*>(std::calloc(std::max(numberOfParticles, 1u), sizeof(tCCParticle)));
    if (m_pParticles == nullptr) {
        // The total keeps its old value and only the allocated count is zeroed. addParticle then
        // refuses to write into the missing array.
        m_uAllocatedParticles = 0;
        return false;
    }
    m_uTotalParticles = numberOfParticles;
    m_uAllocatedParticles = numberOfParticles;
    // With a batch node, particle i starts at atlas slot i. The swap-on-death in update later
    // passes slots between entries.
    if (m_pBatchNode != nullptr) {
        for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
            m_pParticles[i].atlasIndex = i;
        }
    }
    // These reset the options that a dictionary may set again after this call. Priority 1 makes
    // update run every frame from now on.
    m_bIsActive = true;
    m_tBlendFunc = kCCBlendFuncAlphaPremultiplied;
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

bool CCParticleSystem::initWithFile(const char* plistFile)
{
    if (plistFile == nullptr) {
        return false;
    }
    // The resolved path is kept, but the folder handed on is cut from the name as given, so
    // texture names are matched against the list's own relative folder.
    m_sPlistFile = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(m_sPlistFile.c_str());
    if (dict == nullptr) {
        CCLog("particle system: cannot read %s", plistFile);
        return false;
    }
    const std::string folder = folderOf(plistFile);
    const bool ok = initWithDictionary(dict, folder.c_str());
    // Released once it has been used, since initWithDictionary keeps no pointer to the dictionary.
    dict->release();
    return ok;
}

bool CCParticleSystem::initWithDictionary(CCDictionary* dictionary, const char* dirname)
{
    if (dictionary == nullptr) {
        return false;
    }
    // A negative count wraps to a huge one and is refused by the cap.
    const int maxParticles = dictionary->valueForKey("maxParticles")->intValue();
    // This call allocates the array and resets blend, position type and mode, so every field read
    // below has to come after it.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) {
        return false;
    }

    m_fAngle = floatFor(dictionary, "angle");
    m_fAngleVar = floatFor(dictionary, "angleVariance");
    m_fDuration = floatFor(dictionary, "duration");
    // The blend factors are stored as the raw GL enum values written in the list.
    m_tBlendFunc.src = static_cast<unsigned int>(dictionary->valueForKey("blendFuncSource")->intValue());
    m_tBlendFunc.dst = static_cast<unsigned int>(dictionary->valueForKey("blendFuncDestination")->intValue());

    m_tStartColor = ccc4f(floatFor(dictionary, "startColorRed"), floatFor(dictionary, "startColorGreen"),
                          floatFor(dictionary, "startColorBlue"), floatFor(dictionary, "startColorAlpha"));
    m_tStartColorVar =
        ccc4f(floatFor(dictionary, "startColorVarianceRed"), floatFor(dictionary, "startColorVarianceGreen"),
              floatFor(dictionary, "startColorVarianceBlue"), floatFor(dictionary, "startColorVarianceAlpha"));
    m_tEndColor = ccc4f(floatFor(dictionary, "finishColorRed"), floatFor(dictionary, "finishColorGreen"),
                        floatFor(dictionary, "finishColorBlue"), floatFor(dictionary, "finishColorAlpha"));
    m_tEndColorVar =
        ccc4f(floatFor(dictionary, "finishColorVarianceRed"), floatFor(dictionary, "finishColorVarianceGreen"),
              floatFor(dictionary, "finishColorVarianceBlue"), floatFor(dictionary, "finishColorVarianceAlpha"));

    m_fStartSize = floatFor(dictionary, "startParticleSize");
    m_fStartSizeVar = floatFor(dictionary, "startParticleSizeVariance");
    m_fEndSize = floatFor(dictionary, "finishParticleSize");
    m_fEndSizeVar = floatFor(dictionary, "finishParticleSizeVariance");

    // The emitter's own position, not the source position.
    setPosition(CCPoint(floatFor(dictionary, "sourcePositionx"), floatFor(dictionary, "sourcePositiony")));
    m_tPosVar =
        CCPoint(floatFor(dictionary, "sourcePositionVariancex"), floatFor(dictionary, "sourcePositionVariancey"));

    m_fStartSpin = floatFor(dictionary, "rotationStart");
    m_fStartSpinVar = floatFor(dictionary, "rotationStartVariance");
    m_fEndSpin = floatFor(dictionary, "rotationEnd");
    m_fEndSpinVar = floatFor(dictionary, "rotationEndVariance");

    // emitterType decides whether modeA or modeB is filled. The other block keeps the values it
    // already had.
    m_nEmitterMode = dictionary->valueForKey("emitterType")->intValue();
    if (m_nEmitterMode == kCCParticleModeGravity) {
        modeA.gravity = CCPoint(floatFor(dictionary, "gravityx"), floatFor(dictionary, "gravityy"));
        modeA.speed = floatFor(dictionary, "speed");
        modeA.speedVar = floatFor(dictionary, "speedVariance");
        modeA.radialAccel = floatFor(dictionary, "radialAcceleration");
        modeA.radialAccelVar = floatFor(dictionary, "radialAccelVariance");
        modeA.tangentialAccel = floatFor(dictionary, "tangentialAcceleration");
        modeA.tangentialAccelVar = floatFor(dictionary, "tangentialAccelVariance");
        modeA.rotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else if (m_nEmitterMode == kCCParticleModeRadius) {
        // maxRadius becomes the start and minRadius the end, so particles move from the outer
        // radius inward. The list gives no variance for the end radius.
        modeB.startRadius = floatFor(dictionary, "maxRadius");
        modeB.startRadiusVar = floatFor(dictionary, "maxRadiusVariance");
        modeB.endRadius = floatFor(dictionary, "minRadius");
        modeB.endRadiusVar = 0.0f;
        modeB.rotatePerSecond = floatFor(dictionary, "rotatePerSecond");
        modeB.rotatePerSecondVar = floatFor(dictionary, "rotatePerSecondVariance");
    } else {
        CCLog("particle system: emitter type %d unknown", m_nEmitterMode);
        return false;
    }

    // The rate keeps the system full once particles start dying. For example, 100 particles living
    // 2 s gives 50 per second.
    m_fLife = floatFor(dictionary, "particleLifespan");
    m_fLifeVar = floatFor(dictionary, "particleLifespanVariance");
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;

    // A batched system loads no texture here and succeeds at once.
    if (m_pBatchNode != nullptr) {
        return true;
    }
    m_bOpacityModifyRGB = false;
    return loadTexture(dictionary, dirname);
}

bool CCParticleSystem::loadTexture(CCDictionary* dictionary, const char* dirname)
{
    std::string textureName = dictionary->valueForKey("textureFileName")->getCString();
    // The list may come from a download: its texture name stays inside the resource folders.
    if (!textureName.empty() && !CCFileUtils::sharedFileUtils()->isPlainRelativeName(textureName)) {
        CCLog("particle system: texture name \"%s\" refused", textureName.c_str());
        // A refused name is not fatal. The system stays without a texture and init succeeds.
        return true;
    }
    // Example with dirname "fx/": "fire.png" becomes "fx/fire.png". "art/fire.png" also becomes
    // "fx/fire.png", because only its file part is kept. "fx/fire.png" is left unchanged. With an
    // empty dirname, "art/fire.png" becomes "fire.png".
    if (dirname != nullptr) {
        const size_t slash = textureName.rfind('/');
        if (slash != std::string::npos) {
            if (folderOf(textureName) != dirname) {
                textureName = std::string(dirname) + textureName.substr(slash + 1);
            }
        } else {
            textureName = std::string(dirname) + textureName;
        }
    }

    if (!textureName.empty()) {
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        // The popup-notify setting is switched off around the cache lookup and restored
        // afterwards, so a missing file quietly falls through to the embedded data below.
        const bool notify = fileUtils->isPopupNotify();
        fileUtils->setPopupNotify(false);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureName.c_str());
        fileUtils->setPopupNotify(notify);
        if (texture != nullptr) {
            setTexture(texture);
            return true;
        }
    }

    // The embedded texture is Base64 text of compressed image bytes. An empty field means there is
    // no texture and is not an error.
    const CCString* data = dictionary->valueForKey("textureImageData");
    if (data->length() == 0) {
        return true;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(data->getCString()), data->length(), &decoded);
    if (decoded == nullptr || decodedLength <= 0) {
        // delete[] on a null pointer does nothing, so both failure cases share this cleanup.
        delete[] decoded;
        CCLog("particle system: embedded texture is not Base64");
        return false;
    }
    unsigned char* inflated = nullptr;
    const unsigned int inflatedLength =
        ZipUtils::ccInflateMemory(decoded, static_cast<unsigned int>(decodedLength), &inflated);
    delete[] decoded;
    // The upper bound keeps the length representable as the int that initWithImageData takes.
    if (inflated == nullptr || inflatedLength == 0 || inflatedLength > 0x7fffffffu) {
        delete[] inflated;
        CCLog("particle system: embedded texture does not inflate");
        return false;
    }
    auto* image = new CCImage();
    const bool decodedImage = image->initWithImageData(inflated, static_cast<int>(inflatedLength));
    delete[] inflated;
    if (!decodedImage) {
        image->release();
        CCLog("particle system: embedded texture is not an image");
        return false;
    }
    // With a name, the cache stores the texture under that key, so later lookups of the same name
    // find it.
    CCTexture2D* texture =
        CCTextureCache::sharedTextureCache()->addUIImage(image, textureName.empty() ? nullptr : textureName.c_str());
    image->release();
    if (texture == nullptr) {
        return false;
    }
    setTexture(texture);
    if (textureName.empty()) {
        // Without a key the cache keeps nothing and the creation reference is ours.
        texture->release();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Emission

bool CCParticleSystem::isFull()
{
    // This compares against the configured total only; addParticle also checks the allocated
    // count.
    return m_uParticleCount == m_uTotalParticles;
}

bool CCParticleSystem::addParticle()
{
    // The total may exceed what is allocated only in a subclass that failed to grow.
    if (isFull() || m_uParticleCount >= m_uAllocatedParticles) {
        return false;
    }
    // New particles go right after the live range, which keeps the live particles packed at
    // indexes 0 to m_uParticleCount - 1.
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

void CCParticleSystem::initParticle(tCCParticle* particle)
{
    // Life is clamped at zero, so a variance larger than the life cannot make it negative.
    particle->timeToLive = std::max(0.0f, m_fLife + m_fLifeVar * randomMinus1To1());

    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    ccColor4F start;
    // Each channel gets its own draw and is clamped to [0, 1]. For example, red 0.9 with variance
    // 0.2 and a draw of 1 gives 1.1, which is clamped to 1.
    start.r = clamp01(m_tStartColor.r + m_tStartColorVar.r * randomMinus1To1());
    start.g = clamp01(m_tStartColor.g + m_tStartColorVar.g * randomMinus1To1());
    start.b = clamp01(m_tStartColor.b + m_tStartColorVar.b * randomMinus1To1());
    start.a = clamp01(m_tStartColor.a + m_tStartColorVar.a * randomMinus1To1());
    ccColor4F end;
    end.r = clamp01(m_tEndColor.r + m_tEndColorVar.r * randomMinus1To1());
    end.g = clamp01(m_tEndColor.g + m_tEndColorVar.g * randomMinus1To1());
    end.b = clamp01(m_tEndColor.b + m_tEndColorVar.b * randomMinus1To1());
    end.a = clamp01(m_tEndColor.a + m_tEndColorVar.a * randomMinus1To1());

    const float ttl = particle->timeToLive;
    particle->color = start;
    // These are per-second changes, so the color reaches the end color just as the life runs out.
    // For example, alpha going from 1 to 0 over 2 s changes by -0.5 per second.
    particle->deltaColor.r = (end.r - start.r) / ttl;
    particle->deltaColor.g = (end.g - start.g) / ttl;
    particle->deltaColor.b = (end.b - start.b) / ttl;
    particle->deltaColor.a = (end.a - start.a) / ttl;

    const float startS = std::max(0.0f, m_fStartSize + m_fStartSizeVar * randomMinus1To1());
    particle->size = startS;
    // The sentinel end size means the particle keeps its start size for its whole life.
    if (m_fEndSize == kCCParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0;
    } else {
        const float endS = std::max(0.0f, m_fEndSize + m_fEndSizeVar * randomMinus1To1());
        particle->deltaSize = (endS - startS) / ttl;
    }

    const float startA = m_fStartSpin + m_fStartSpinVar * randomMinus1To1();
    const float endA = m_fEndSpin + m_fEndSpinVar * randomMinus1To1();
    particle->rotation = startA;
    particle->deltaRotation = (endA - startA) / ttl;

    // The emitter's world position (free) or local position (relative) at birth is stored, so
    // update can shift the particle back by however far the emitter has moved since. Other
    // position types leave startPos untouched, and update ignores it for them.
    if (m_ePositionType == kCCPositionTypeFree) {
        particle->startPos = convertToWorldSpace(CCPointZero);
    } else if (m_ePositionType == kCCPositionTypeRelative) {
        particle->startPos = m_obPosition;
    }

    // The angle is drawn in degrees and converted to radians. For example, 90 with no variance
    // gives pi/2.
    const float a = (m_fAngle + m_fAngleVar * randomMinus1To1()) * kDegreesToRadians;

    if (m_nEmitterMode == kCCParticleModeGravity) {
        const CCPoint v(std::cos(a), std::sin(a));
        const float s = modeA.speed + modeA.speedVar * randomMinus1To1();
        // The velocity is a unit vector at the angle, times the speed. An angle of 90 with speed
        // 100 gives (0, 100).
        particle->modeA.dir = v * s;
        particle->modeA.radialAccel = modeA.radialAccel + modeA.radialAccelVar * randomMinus1To1();
        particle->modeA.tangentialAccel = modeA.tangentialAccel + modeA.tangentialAccelVar * randomMinus1To1();
        if (modeA.rotationIsDir) {
            // This turns the particle to face along its velocity. 57.29578 is 180/pi, and the
            // minus sign flips the direction of rotation.
            particle->rotation = -57.29578f * ccpToAngle(particle->modeA.dir);
        }
    } else {
        const float startRadius = modeB.startRadius + modeB.startRadiusVar * randomMinus1To1();
        const float endRadius = modeB.endRadius + modeB.endRadiusVar * randomMinus1To1();
        particle->modeB.radius = startRadius;
        // The sentinel is tested on the configured end radius, not on the randomized one.
        particle->modeB.deltaRadius =
            modeB.endRadius == kCCParticleStartRadiusEqualToEndRadius ? 0.0f : (endRadius - startRadius) / ttl;
        // The angle stays in radians. update places the particle at minus (cos, sin) times the
        // radius, on the side opposite the angle.
        particle->modeB.angle = a;
        particle->modeB.degreesPerSecond =
            (modeB.rotatePerSecond + modeB.rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

void CCParticleSystem::stopSystem()
{
    m_bIsActive = false;
    // Both the elapsed time reaching the duration and the cleared emission debt stop emission.
    // Live particles keep going until their own time runs out.
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

void CCParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0;
    // Zeroing every life makes the next update, even one with dt 0, retire each particle through
    // the normal removal path, so batch slots are hidden as well.
    for (m_uParticleIdx = 0; m_uParticleIdx < m_uParticleCount; ++m_uParticleIdx) {
        m_pParticles[m_uParticleIdx].timeToLive = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// One step

void CCParticleSystem::update(float dt)
{
    if (m_bIsActive && m_fEmissionRate != 0.0f) {
        // Seconds per particle. At 50 per second this is 0.02.
        const float rate = 1.0f / m_fEmissionRate;
        // A full system owes nothing, so no burst follows when room opens up.
        if (m_uParticleCount < m_uTotalParticles) {
            m_fEmitCounter += dt;
        }
        // Example: 0.05 s owed at 0.02 per particle emits two particles and carries 0.01 into the
        // next frame. Because the test is a strict >, exactly one interval owed waits for another
        // frame.
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            if (!addParticle()) {
                break;
            }
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        // A duration of -1 means emit forever.
        if (m_fDuration != -1 && m_fDuration < m_fElapsed) {
            stopSystem();
        }
    }

    m_uParticleIdx = 0;
    // Found by the same rule used for each particle's startPos, so the two can be subtracted.
    CCPoint currentPosition = CCPointZero;
    if (m_ePositionType == kCCPositionTypeFree) {
        currentPosition = convertToWorldSpace(CCPointZero);
    } else if (m_ePositionType == kCCPositionTypeRelative) {
        currentPosition = m_obPosition;
    }

    // Invisible systems neither age nor move their particles, so they pause instead of running on
    // while hidden.
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            tCCParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;

            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kCCParticleModeGravity) {
                    CCPoint radial = CCPointZero;
                    // The radial direction points from the emitter origin to the particle. A
                    // particle exactly at the origin skips normalizing the zero vector and feels
                    // only gravity.
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f) {
                        radial = ccpNormalize(p->pos);
                    }
                    const CCPoint tangential(-radial.y, radial.x);
                    const CCPoint accel =
                        radial * p->modeA.radialAccel + tangential * p->modeA.tangentialAccel + modeA.gravity;
                    // The velocity is updated first, and the position then uses the new velocity.
                    p->modeA.dir = p->modeA.dir + accel * dt;
                    p->pos = p->pos + p->modeA.dir * dt;
                } else {
                    p->modeB.angle += p->modeB.degreesPerSecond * dt;
                    p->modeB.radius += p->modeB.deltaRadius * dt;
                    p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                    p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius;
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                // Size is clamped at zero, so a shrinking particle stops at nothing rather than
                // going negative.
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                CCPoint newPos;
                if (m_ePositionType == kCCPositionTypeFree || m_ePositionType == kCCPositionTypeRelative) {
                    // Free and relative particles are shifted back by how far the emitter has
                    // moved since their birth, so they stay where they were emitted. For example,
                    // if the emitter moved 10 to the right, the particle is drawn 10 to the left
                    // of its stored position.
                    newPos = p->pos - (currentPosition - p->startPos);
                } else {
                    newPos = p->pos;
                }
                // The batch node does not apply the emitter's transform.
                if (m_pBatchNode != nullptr) {
                    newPos = newPos + m_obPosition;
                }
                updateQuadWithParticle(p, newPos);
                ++m_uParticleIdx;
                continue;
            }

            // A dead particle is overwritten by the last live one, and the count drops. The index
            // is not advanced, so the moved particle is processed in this same pass.
            const unsigned int currentIndex = p->atlasIndex;
            if (m_uParticleIdx != m_uParticleCount - 1) {
                m_pParticles[m_uParticleIdx] = m_pParticles[m_uParticleCount - 1];
            }
            // The dead particle's atlas slot is hidden and given to the entry just past the live
            // range. The moved particle keeps its own slot, and the next particle added there
            // reuses the freed one.
            if (m_pBatchNode != nullptr) {
                m_pBatchNode->disableParticle(m_uAtlasIndex + currentIndex);
                m_pParticles[m_uParticleCount - 1].atlasIndex = currentIndex;
            }
            --m_uParticleCount;
            if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                unscheduleUpdate();
                if (m_pParent != nullptr) {
                    // Kept alive to the end of the frame: the caller is still inside this update.
                    retain();
                    autorelease();
                    m_pParent->removeChild(this, true);
                }
                return;
            }
        }
    }

    // Batched systems skip postStep, because their quads sit in the shared atlas.
    if (m_pBatchNode == nullptr) {
        postStep();
    }
}

void CCParticleSystem::updateWithNoTime()
{
    update(0.0f);
}

void CCParticleSystem::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    // Nothing is written here. update still calls this for each live particle, passing the
    // position to draw it at.
    CC_UNUSED_PARAM(particle);
    CC_UNUSED_PARAM(newPosition);
}

void CCParticleSystem::postStep() {}

// ---------------------------------------------------------------------------------------------
// Texture and blending

void CCParticleSystem::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture) {
        return;
    }
    // Changing the texture derives the blending again, because the premultiplied-alpha choice
    // depends on the texture.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    updateBlendFunc();
}

void CCParticleSystem::updateBlendFunc()
{
    if (m_pTexture == nullptr) {
        return;
    }
    m_bOpacityModifyRGB = false;
    // Only the CC_BLEND_SRC/CC_BLEND_DST pair is adjusted. A premultiplied texture keeps that pair
    // and has opacity applied to RGB; any other texture switches to the non-premultiplied pair.
    // Custom pairs are left as set.
    if (m_tBlendFunc.src == CC_BLEND_SRC && m_tBlendFunc.dst == CC_BLEND_DST) {
        if (m_pTexture->hasPremultipliedAlpha()) {
            m_bOpacityModifyRGB = true;
        } else {
            m_tBlendFunc = kCCBlendFuncAlphaNonPremultiplied;
        }
    }
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc)
{
    // Blending is re-derived only when the pair actually changes.
    if (m_tBlendFunc.src != blendFunc.src || m_tBlendFunc.dst != blendFunc.dst) {
        m_tBlendFunc = blendFunc;
        updateBlendFunc();
    }
}

bool CCParticleSystem::isBlendAdditive()
{
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void CCParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE};
    } else if (m_pTexture != nullptr && !m_pTexture->hasPremultipliedAlpha()) {
        m_tBlendFunc = kCCBlendFuncAlphaNonPremultiplied;
    } else {
        m_tBlendFunc = kCCBlendFuncAlphaPremultiplied;
    }
}

void CCParticleSystem::setBatchNode(CCParticleBatchNode* batchNode)
{
    if (m_pBatchNode == batchNode) {
        return;
    }
    m_pBatchNode = batchNode;
    if (batchNode != nullptr) {
        // The loop is bounded by both counts, so it never indexes past the allocated array.
        // Detaching leaves the atlas indexes as they were.
        for (unsigned int i = 0; i < m_uTotalParticles && i < m_uAllocatedParticles; ++i) {
            m_pParticles[i].atlasIndex = i;
        }
    }
}

} // namespace engine
