// The station's people and vehicles (data/staff.json with the extras of
// data/people.json), held as api.staff and shared by every area that reads or
// changes a person or a vehicle.
'use strict';

const { rebase } = require('./util');

const roles = { 1: 'riders', 2: 'loaders', 3: 'butlers' };

function freshStaff(api) {
  const lists = api.data('staff');
  const { extras } = api.data('people');
  for (const key of Object.keys(lists)) {
    for (const entry of lists[key]) {
      entry.workingStateTime = api.t0 - 600 - (entry.id % 7) * 300;
      Object.assign(entry, rebase(extras[entry.id] || {}, api.t0));
    }
  }
  return lists;
}

// A rider, loader or butler by id: { key, record }, undefined when unknown.
function findPerson(staff, id) {
  for (const key of Object.values(roles)) {
    const record = staff[key].find((e) => String(e.id) === String(id));
    if (record) return { key, record };
  }
  return undefined;
}

const findVehicle = (staff, id) => staff.vehicles.find((e) => String(e.id) === String(id));
const byName = (staff, key, name) => staff[key].find((e) => e.name === name);

// The record as the server sends it (without the stand-in's list flag).
const view = ({ online: _, ...rest }) => rest;

module.exports = { roles, freshStaff, findPerson, findVehicle, byName, view };
