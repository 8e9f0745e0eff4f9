// Turns the territorial reference packages into dbupgrade's resources:
//   ResCommNouvActuelles  merger lines, one former commune a line, principal line first,
//                         twenty keys, Windows-1252, CR LF, an empty line at the end;
//   codes_postaux.tsv     postal code, department, commune number (the build expands it into
//                         the two postal-code statement resources);
//   departements.tsv      code, name in capitals, name, particle, then the chief town: code,
//                         name in capitals, name, article, particle.
// With a third folder, the civil-status updater's postal-code source there:
//   UMajJorvaneV4PostalCodes.inc  the codes of every commune of Corsica (department keys 20 and
//                         21), each department's chief town first, then by commune number, the
//                         commune's codes in the order of the package; one code for each commune
//                         of French Polynesia and New Caledonia (the first one listed).
// Usage: node generate.mjs <node_modules folder> <output folder> [civil-status folder]
import { createRequire } from 'node:module'
import fs from 'node:fs'
import path from 'node:path'

const [modules, out, civilStatus] = process.argv.slice(2)
const require = createRequire(path.join(path.resolve(modules), 'x.js'))
const communes = require('@etalab/decoupage-administratif/data/communes.json')
const departements = require('@etalab/decoupage-administratif/data/departements.json')
const postal = require('codes-postaux/codes-postaux.json')

// Windows-1252 bytes; the characters above 0x7F outside Latin-1 have their own places.
const cp1252Extra = { '€': 0x80, '‚': 0x82, 'ƒ': 0x83, '„': 0x84, '…': 0x85, '†': 0x86, '‡': 0x87,
  'ˆ': 0x88, '‰': 0x89, 'Š': 0x8a, '‹': 0x8b, 'Œ': 0x8c, 'Ž': 0x8e, '‘': 0x91, '’': 0x92,
  '“': 0x93, '”': 0x94, '•': 0x95, '–': 0x96, '—': 0x97, '˜': 0x98, '™': 0x99, 'š': 0x9a,
  '›': 0x9b, 'œ': 0x9c, 'ž': 0x9e, 'Ÿ': 0x9f }
function cp1252 (text) {
  const bytes = []
  for (const ch of text) {
    const code = ch.codePointAt(0)
    if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) bytes.push(code)
    else if (cp1252Extra[ch] !== undefined) bytes.push(cp1252Extra[ch])
    else throw new Error(`caractère hors Windows-1252 : ${ch} dans ${text}`)
  }
  return Buffer.from(bytes)
}

// INSEE particle types: article and linking particle of each.
const liaison = [['', 'de'], ['', "d'"], ['Le', 'du'], ['La', 'de la'], ['Les', 'des'],
  ["L'", "de l'"], ['Aux', 'des'], ['Las', 'de las'], ['Los', 'de los']]

function split (name, type) {
  const article = (liaison[type] || liaison[0])[0]
  if (article && name.startsWith(article + (article.endsWith("'") ? '' : ' '))) {
    return [article, name.slice(article.length).trimStart()]
  }
  return ['', name]
}
function capitals (name) {
  return name.replace(/œ/g, 'oe').replace(/Œ/g, 'OE').replace(/æ/g, 'ae').replace(/Æ/g, 'AE')
    .normalize('NFD').replace(/[\u0300-\u036f]/g, '').toUpperCase()
}
function departmentOf (code) {
  return code.startsWith('97') ? code.slice(0, 3) : code.slice(0, 2)
}
function communeNumber (code) {
  return code.slice(departmentOf(code).length).padStart(3, '0')
}

const departmentNames = new Map(departements.map(d => [d.code, d]))
const delegatedOf = new Map()
for (const c of communes) {
  if (c.type !== 'commune-deleguee') continue
  if (!delegatedOf.has(c.chefLieu)) delegatedOf.set(c.chefLieu, [])
  delegatedOf.get(c.chefLieu).push(c)
}

const lines = []
let principals = 0
let closedWithoutName = 0
let groupsWithoutDelegated = 0
const current = communes.filter(c => c.type === 'commune-actuelle').sort((a, b) => a.code.localeCompare(b.code))
for (const c of current) {
  const delegated = (delegatedOf.get(c.code) || []).sort((a, b) => a.code.localeCompare(b.code))
  const formerCodes = new Set(c.anciensCodes || [])
  if (delegated.length === 0) {
    if (formerCodes.size) groupsWithoutDelegated++
    continue
  }
  const dep = c.departement
  const [artNew, nameNew] = split(c.nom, c.typeLiaison)
  const newPart = [
    ['CdINSNew', c.code], ['CdINSDepNew', dep], ['CdINSCommNew', communeNumber(c.code)],
    ['NomDepNew', departmentNames.get(dep)?.nom ?? ''], ['NomCommNew', nameNew],
    ['NomMajCommNew', capitals(nameNew)], ['ArtNew', artNew],
    ['CharnNew', (liaison[c.typeLiaison] || liaison[0])[1]], ['CdCharnNew', String(c.typeLiaison ?? 0)]]
  // The principal commune: the delegated commune of the same code, else the commune itself
  // keeping its name.
  const principal = delegated.find(d => d.code === c.code) ||
    { code: c.code, nom: c.nom, typeLiaison: c.typeLiaison, departement: dep, kept: true }
  const group = [principal, ...delegated.filter(d => d !== principal)]
  for (const d of group) {
    const [artOld, nameOld] = split(d.nom, d.typeLiaison)
    const depOld = d.departement || departmentOf(d.code)
    const actual = d.kept ? '1' : depOld !== dep ? '94' : '9'
    const items = [...newPart, ['CommPpale', d === principal ? '1' : '0'],
      // The packages carry no date of effect.
      ['DtEffet', ''],
      ['CdINSOld', d.code], ['CdINSDepOld', depOld], ['CdINSCommOld', communeNumber(d.code)],
      ['NomCommOld', nameOld], ['NomMajCommOld', capitals(nameOld)], ['ArtOld', artOld],
      ['CharnOld', (liaison[d.typeLiaison] || liaison[0])[1]], ['CdCharnOld', String(d.typeLiaison ?? 0)],
      ['CdActual', actual]]
    lines.push(items.map(([k, v]) => `|${k}=${v}|`).join(','))
    formerCodes.delete(d.code)
  }
  principals++
  // Former communes known only by their code cannot be named: no line is made for them.
  closedWithoutName += formerCodes.size
}

fs.mkdirSync(out, { recursive: true })
fs.writeFileSync(path.join(out, 'ResCommNouvActuelles'), cp1252(lines.join('\r\n') + '\r\n\r\n'))

const pairs = new Set()
for (const p of postal) {
  pairs.add([p.codePostal, departmentOf(p.codeCommune), Number(communeNumber(p.codeCommune))].join('\t'))
}
const postalLines = [...pairs].sort()
fs.writeFileSync(path.join(out, 'codes_postaux.tsv'), postalLines.join('\n') + '\n')

const byCode = new Map(current.map(c => [c.code, c]))
const depLines = departements.map(d => {
  const town = byCode.get(d.chefLieu)
  const [article, townName] = town ? split(town.nom, town.typeLiaison) : ['', '']
  return [d.code, capitals(d.nom), d.nom, (liaison[d.typeLiaison] || liaison[0])[1], d.chefLieu,
    capitals(townName), townName, article, (liaison[town?.typeLiaison] || liaison[0])[1]].join('\t')
})
fs.writeFileSync(path.join(out, 'departements.tsv'), cp1252(depLines.join('\n') + '\n'))

console.log(`lignes de communes nouvelles : ${lines.length} (principales : ${principals})`)
console.log(`communes nouvelles sans commune déléguée, non reprises : ${groupsWithoutDelegated}`)
console.log(`anciennes communes connues par leur seul code, non reprises : ${closedWithoutName}`)
console.log(`codes postaux : ${postalLines.length}`)
console.log(`départements : ${depLines.length}`)

if (civilStatus) {
  // The postal codes of a current commune as the package lists them.
  const codesOf = c => c.codesPostaux || []
  // Codes that the civil-status updater must give whatever the package says.
  const corsicaKept = new Map([['2A004', ['20000', '20090', '20167']], ['2B033', ['20200', '20600']],
    ['2A001', ['20167']], ['2B002', ['20270']]])
  const corsicaRows = []
  const corsicaCounts = []
  for (const [dep, key] of [['2A', 20], ['2B', 21]]) {
    const chief = departmentNames.get(dep).chefLieu
    const list = current.filter(c => c.departement === dep)
      .sort((a, b) => (b.code === chief) - (a.code === chief) || a.code.localeCompare(b.code))
    let entries = 0
    for (const c of list) {
      const codes = corsicaKept.get(c.code) || codesOf(c)
      if (codes.length === 0) throw new Error(`commune de Corse sans code postal : ${c.code}`)
      for (const code of codes) {
        if (!/^20[0-6][0-9]{2}$/.test(code) || code > '20620') {
          throw new Error(`code postal hors de la Corse : ${code} pour ${c.code}`)
        }
        corsicaRows.push(`    {${Number(communeNumber(c.code))}, ${key}, "${code}"},`)
        entries++
      }
    }
    corsicaCounts.push(`${dep} ${entries} pour ${list.length} communes`)
  }
  const overseasRows = []
  for (const c of current.filter(c => c.departement === '987' || c.departement === '988')) {
    const code = codesOf(c)[0]
    if (code) overseasRows.push(`    {"${c.departement}", ${Number(c.code.slice(3))}, "${code}"},`)
  }
  const source = [
    '// Generated by scripts/generate-reference-data from the pinned territorial packages: do not',
    '// edit by hand.',
    '// The postal codes of Corsica: commune number, department key (20 Corse-du-Sud, 21',
    "// Haute-Corse), code; each department's chief town first, then by commune number.",
    'const TCorsicaPostalCode CorsicaTable[] = {',
    ...corsicaRows,
    '};',
    '// The postal code of each commune of French Polynesia and New Caledonia: department, commune',
    '// number, code.',
    'const TOverseasPostalCode OverseasTable[] = {',
    ...overseasRows,
    '};',
    '']
  fs.writeFileSync(path.join(civilStatus, 'UMajJorvaneV4PostalCodes.inc'), source.join('\n'))
  console.log(`codes postaux de Corse : ${corsicaCounts.join(', ')}`)
  console.log(`codes postaux de Polynésie française et de Nouvelle-Calédonie : ${overseasRows.length}`)
}
