// One Lighthouse report in a few lines (bench/web/audit.sh):
//   node audit_summary.mjs NAME REPORT.json
// Each category's score against its goal, the paint figures, and every audit of the
// categories that is not passed.
import { readFileSync } from "node:fs";

const [name, file] = process.argv.slice(2);
const report = JSON.parse(readFileSync(file, "utf8"));
const goals = { performance: 95, accessibility: 100, "best-practices": 100, seo: 100 };
const scores = Object.entries(goals).map(([id, goal]) => {
  const score = Math.round(report.categories[id].score * 100);
  return `${id} ${score} (goal >= ${goal}${score >= goal ? "" : ", MISSED"})`;
});
console.log(`${name}: ${scores.join(", ")}`);
const metric = (id) => report.audits[id].displayValue;
console.log(`  FCP ${metric("first-contentful-paint")}, LCP ${metric("largest-contentful-paint")}, ` +
            `TBT ${metric("total-blocking-time")}, CLS ${metric("cumulative-layout-shift")}, ` +
            `Speed Index ${metric("speed-index")}`);
for (const [id, category] of Object.entries(report.categories)) {
  for (const ref of category.auditRefs) {
    const audit = report.audits[ref.id];
    if (ref.weight > 0 && audit.score !== null && audit.score < 1)
      console.log(`  ${id}: ${ref.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ""}`);
  }
}
