// WGS-84, the datum a phone's satellites give, shifted to the app's GCJ-02
// (the stand-in's map and sample data): the published formula the app's
// src/platform/map/map_datum.cpp computes, for the recorded ride.
'use strict';

// The ellipsoid the shift was published on (Krasovsky 1940).
const semiMajorAxis = 6378245.0;
const eccentricitySquared = 0.00669342162296594323;
const { PI, sin, cos, sqrt, abs } = Math;

function latitudeOffset(x, y) {
  let offset = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * sqrt(abs(x));
  offset += ((20.0 * sin(6.0 * x * PI) + 20.0 * sin(2.0 * x * PI)) * 2.0) / 3.0;
  offset += ((20.0 * sin(y * PI) + 40.0 * sin((y / 3.0) * PI)) * 2.0) / 3.0;
  offset += ((160.0 * sin((y / 12.0) * PI) + 320.0 * sin((y * PI) / 30.0)) * 2.0) / 3.0;
  return offset;
}

function longitudeOffset(x, y) {
  let offset = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * sqrt(abs(x));
  offset += ((20.0 * sin(6.0 * x * PI) + 20.0 * sin(2.0 * x * PI)) * 2.0) / 3.0;
  offset += ((20.0 * sin(x * PI) + 40.0 * sin((x / 3.0) * PI)) * 2.0) / 3.0;
  offset += ((150.0 * sin((x / 12.0) * PI) + 300.0 * sin((x / 30.0) * PI)) * 2.0) / 3.0;
  return offset;
}

// Where the shift applies (the published bounding box).
const isShifted = ({ lat, lng }) => lng >= 72.004 && lng <= 137.8347 && lat >= 0.8293 && lat <= 55.8271;

function fromWgs84(point) {
  if (!isShifted(point)) return { ...point };
  const x = point.lng - 105.0;
  const y = point.lat - 35.0;
  const s = sin((point.lat * PI) / 180);
  const magic = 1 - eccentricitySquared * s * s;
  const dLat = (latitudeOffset(x, y) * 180.0) / (((semiMajorAxis * (1 - eccentricitySquared)) / (magic * sqrt(magic))) * PI);
  const dLng = (longitudeOffset(x, y) * 180.0) / ((semiMajorAxis / sqrt(magic)) * cos((point.lat * PI) / 180) * PI);
  return { lat: point.lat + dLat, lng: point.lng + dLng };
}

module.exports = { fromWgs84 };
